#pragma once
// Power-on of the whole PC: every device back to its start, ready for a program to run.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/bios_data.h"
#include "pc/dos_memory.h"

namespace pc {

struct MachineConfig {
  uint16_t equipment = kEquipmentColour80;  // INT 11h / 0040:0010
  std::string program_path;                 // DOS form, CP850: what the environment block holds
  std::vector<std::string> environment;     // "NAME=value", CP850
  uint16_t arena_start = dos::kArenaStartSegment;
  uint16_t arena_end = dos::kArenaEndSegment;
};

// Resets memory, interrupts, video, keyboard and DOS, then writes the BIOS data and lays out the
// program's PSP and environment. The front end is left as it is.
void PowerOn(const MachineConfig& config);

}  // namespace pc
