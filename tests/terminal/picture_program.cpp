// A fixed picture on the host PC, for the terminal tests: the glyphs, colours and blink of the
// program's screens, and the BIOS word of the last key read. 'b' switches blinking off, 'q' ends,
// 'x' throws an exception that nothing catches, 'h' installs an ending path that never ends,
// 's' keeps the CPU busy for three seconds while the timer tick turns a dial at column 20, row 2.
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "pc/dos_process.h"
#include "pc/front_end.h"
#include "pc/host/host_pc.h"
#include "pc/interrupts.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/termination.h"
#include "pc/text/text.h"
#include "pc/video_bios.h"

namespace {

uint16_t Segment() { return pc::video::Monochrome() ? pc::kMonochromeSegment : pc::kColourSegment; }

void Put(int column, int row, uint8_t character, uint8_t attribute) {
  pc::PokeWord({Segment(), static_cast<uint16_t>(row * 160 + column * 2)},
               static_cast<uint16_t>((attribute << 8) | character));
}

template <typename Text>
void Write(int column, int row, const Text& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size(); ++i)
    Put(column + static_cast<int>(i), row, text[i], attribute);
}

void DrawPicture() {
  for (int row = 0; row < 25; ++row)
    for (int column = 0; column < 80; ++column) Put(column, row, ' ', 0x1E);
  Write(0, 0, "glyphs:↑↓║╬ñÓ"_cp850, 0x1E);
  Write(0, 1, "colours:"_cp850, 0x1E);
  Put(8, 1, 'R', 0x4F);   // white on red
  Put(9, 1, 'G', 0x1A);   // bright green on blue
  Put(10, 1, 'V', 0x70);  // black on light grey
  Write(0, 2, "blink:"_cp850, 0x1E);
  Put(6, 2, 'B', 0x9E);
  Write(0, 3, "key:"_cp850, 0x1E);
  Put(79, 24, 'Z', 0x1E);  // the bottom-right cell
  pc::video::SetCursorShape(0x2000);
}

void ShowKey(uint16_t word) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < 4; ++i)
    Put(4 + i, 3, static_cast<uint8_t>(kHex[(word >> (12 - 4 * i)) & 0xF]), 0x1E);
}

// An ending path stuck for ever: only a second SIGTERM or SIGHUP ends the process.
void NeverEnds() {
  for (;;) pc::TheFrontEnd().Halt();
}

// The timer tick's routine: the next glyph of the dial, straight into video memory.
void TurnDial(pc::Registers&) {
  static constexpr uint8_t kDial[] = {'|', '/', '-', '\\'};
  static int step = 0;
  step = (step + 1) % 4;
  Put(20, 2, kDial[step], 0x1E);
}

// Busy without a halt, as a long computation is: only the timer's frames show the dial.
void BusyWithDial() {
  pc::FarPtr previous;
  {
    pc::InterruptsMasked masked;
    previous = pc::ReadVector(pc::kTimerVector);
    pc::WriteVector(pc::kTimerVector, pc::RegisterRoutine(TurnDial));
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < until) {
  }
  {
    pc::InterruptsMasked masked;
    pc::WriteVector(pc::kTimerVector, previous);
  }
  Write(20, 2, "done"_cp850, 0x1E);
}

void Picture() {
  std::fprintf(stderr, "picture: written while the screen is taken\n");
  pc::video::SetBlink(true);
  DrawPicture();
  for (;;) {
    const uint16_t word = pc::keyboard::ReadKey();
    if (word == 0x1071) pc::dos::Terminate(0);                                              // q
    if (word == 0x3062) pc::video::SetBlink(false);                                         // b
    if (word == 0x2D78) throw std::runtime_error("picture: an exception nothing catches");  // x
    if (word == 0x2368) pc::SetOrderlyEndRoutine(NeverEnds);                                // h
    if (word == 0x1F73) BusyWithDial();                                                     // s
    ShowKey(word);
  }
}

}  // namespace

int main() {
  pc::MachineConfig config;
  config.program_path = "C:\\PICTURE.EXE";
  return pc::host::RunOnHost(config, Picture);
}
