/*
 * Gives the program DOS character output, termination and the PSP query, and lays out its
 * environment block in emulated memory. Each DOS call reports its function number through EnterDos
 * before it acts. Output gathers in one console string that lasts until ResetProcess, and
 * termination leaves by exception, so nothing after it runs.
 */
#include "pc/dos_process.h"

#include "pc/dos_call.h"
#include "pc/memory.h"

namespace pc::dos {
namespace {

constexpr uint8_t kBel = 0x07;
// From 0x0F00 to 0x1000 is 0x100 paragraphs, 4096 bytes; less one paragraph that is 4080, so the
// layout stops 16 bytes short of the PSP.
constexpr uint32_t kEnvironmentBytes = (kPspSegment - kEnvironmentSegment) * 16 - 16;

std::string console;

}  // namespace

void WriteCharacter(uint8_t character) {
  EnterDos(0x02);
  console.push_back(static_cast<char>(character));
  if (character == kBel) TheFrontEnd().Beep();
}

void PrintString(std::span<const uint8_t> text) {
  EnterDos(0x09);
  for (const uint8_t c : text) {
    if (c == '$') break;
    console.push_back(static_cast<char>(c));
    if (c == kBel) TheFrontEnd().Beep();
  }
}

void Terminate(uint8_t code) {
  EnterDos(0x4C);
  throw ProcessExit{code};
}

uint16_t CurrentPsp() {
  EnterDos(0x62);
  return kPspSegment;
}

void SetUpProcess(std::string_view program_path, std::span<const std::string> environment) {
  FarPtr at{kEnvironmentSegment, 0};
  uint32_t used = 0;
  auto put = [&](uint8_t byte) {
    if (used >= kEnvironmentBytes) return;  // the block is full: the rest is cut
    PokeByte(at, byte);
    at = Advance(at, 1);
    ++used;
  };
  for (const std::string& variable : environment) {
    if (variable.empty()) continue;
    for (const char c : variable) put(static_cast<uint8_t>(c));
    put(0);
  }
  put(0);  // the empty string that ends the variables
  put(1);  // count word: one string follows
  put(0);
  for (const char c : program_path) put(static_cast<uint8_t>(c));
  put(0);
  PokeWord({kPspSegment, kPspEnvironmentOffset}, kEnvironmentSegment);
}

const std::string& ConsoleOutput() { return console; }
void ResetProcess() { console.clear(); }

}  // namespace pc::dos
