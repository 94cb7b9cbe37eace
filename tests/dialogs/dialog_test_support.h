#pragma once
// What the dialogs' tests share: a recognisable screen beneath the dialogs and an arena with a
// chosen amount of memory left.
#include <cstdint>

#include "pc/dos_memory.h"
#include "pc/text/text.h"
#include "pc/video_bios.h"
#include "screen/lines.h"
#include "screen/text_output.h"
#include "screen/video.h"

namespace dialog_tests {

// The main screen's frame with a line of text, a cursor shape and place of the caller's own, and
// an origin that is not (0, 0): all of it must be as it was when a dialog has gone.
inline void DrawCallerScreen() {
  screen::SetOrigin(0, 0);
  screen::ClearPage(0);
  screen::DrawFrame(0, 0, screen::kFrameDouble, 80, 25, {0x1E, 0x0F}, 0);
  for (uint8_t row = 1; row < 24; ++row)
    screen::PrintText(
        1, row,
        "·····abcdefghijklmnopqrstuvwxyz·····0123456789·····ABCDEFGHIJKLMNOPQRSTUVWXYZ·"_cp850
            .data(),
        {0x1E, 0x0F}, 0);
  pc::video::SetCursorShape(0x0B0C);
  pc::video::SetCursorPosition(0, 17, 12);
  screen::SetOrigin(3, 4);
}

// Leaves exactly `paragraphs` of the arena free, in one block.
inline void LeaveFreeParagraphs(uint16_t paragraphs) {
  const uint16_t largest = pc::dos::LargestFreeBlock();
  if (paragraphs == 0)
    pc::dos::AllocateMemory(largest);
  else
    pc::dos::AllocateMemory(static_cast<uint16_t>(largest - paragraphs - 1));
}

// The memory message's box: 39 columns by 7 rows, 552 bytes.
inline constexpr uint16_t kMemoryMessageParagraphs = 35;

}  // namespace dialog_tests
