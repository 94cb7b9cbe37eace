#pragma once
// The program's process under DOS: character output, termination, and the PSP with the
// environment block through which the program finds its own path.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pc::dos {

// Thrown by terminate (4Ch): unwinds to main, or to the test, which ends with the exit code.
struct ProcessExit {
  uint8_t code = 0;
};

void WriteCharacter(uint8_t character);           // 02h; BEL sounds the speaker
void PrintString(std::span<const uint8_t> text);  // 09h, up to the '$'
[[noreturn]] void Terminate(uint8_t code);        // 4Ch
uint16_t CurrentPsp();                            // 62h

inline constexpr uint16_t kEnvironmentSegment = 0x0F00;
inline constexpr uint16_t kPspSegment = 0x1000;
inline constexpr uint16_t kPspEnvironmentOffset = 0x2C;

// Lays out the environment block and the PSP in memory: the environment strings, an empty
// string, a count word of 1, then the program's path in DOS form (CP850, zero-terminated), and
// the PSP's word at 2Ch naming the environment's segment. Variables are "NAME=value" in CP850.
void SetUpProcess(std::string_view program_path_cp850,
                  std::span<const std::string> environment_cp850 = {});

// Characters written through 02h and 09h since the last reset, as CP850 bytes (for tests; on
// the host the screen is the video memory, so DOS output goes nowhere else).
const std::string& ConsoleOutput();
void ResetProcess();

}  // namespace pc::dos
