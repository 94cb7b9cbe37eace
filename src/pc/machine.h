#pragma once
// Power-on of the whole PC: every device back to its start, ready for a program to run.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/bios_data.h"
#include "pc/dos_memory.h"
#include "pc/drives.h"

namespace pc {

struct MachineConfig {
  uint16_t equipment = kEquipmentColour80;  // INT 11h / 0040:0010
  std::string program_path;                 // DOS form, CP850: what the environment block holds
  // "NAME=value", CP850; as DOS starts a program, the command interpreter's name is there.
  std::vector<std::string> environment = {"COMSPEC=C:\\COMMAND.COM"};
  uint16_t arena_start = dos::kArenaStartSegment;
  uint16_t arena_end = dos::kArenaEndSegment;
  // DOS's drives; the diskette bits of the equipment word follow the diskette drives named here.
  std::vector<dos::DriveSetup> drives;
  uint8_t current_drive = dos::kDriveC;
};

// Resets memory, interrupts, video, keyboard, DOS (drives, files, the default critical-error
// handler) and any end asked for from outside, then writes the BIOS data and lays out the
// program's PSP and environment. The front end is left as it is.
void PowerOn(const MachineConfig& config);

}  // namespace pc
