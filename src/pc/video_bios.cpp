/*
 * Keeps the cursor shape, the cursor positions, the active page and the blink switch in atomics,
 * and reads and writes character cells straight in video memory. Each setter stores its value
 * before it raises the version counter, so a thread that reads the new version with StateVersion
 * also sees that change. ScrollUp changes only cells and leaves the counter alone.
 */
#include "pc/video_bios.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "pc/bios_data.h"
#include "pc/memory.h"

namespace pc::video {
namespace {

// The renderer's thread reads this state while the program changes it: all of it is atomic.
struct VideoState {
  std::atomic<uint16_t> shape{0x0607};
  std::array<std::atomic<uint16_t>, kPages> position{};  // row in the high byte, column in the low
  std::atomic<uint8_t> active_page{0};
  std::atomic<bool> blink{true};
  std::atomic<uint32_t> version{0};
};

VideoState state;

void Changed() { state.version.fetch_add(1, std::memory_order_release); }

uint16_t Segment() { return Monochrome() ? kMonochromeSegment : kColourSegment; }

// On the monochrome adapter all pages share the cells of page 0. On colour, page 1, column 2, row
// 3 is offset 4096 + 480 + 4 = 4580.
FarPtr CellOf(uint8_t page, uint8_t column, uint8_t row) {
  const uint8_t p = Monochrome() ? 0 : page;
  return {Segment(), static_cast<uint16_t>(p * kPageBytes + row * kColumns * 2 + column * 2)};
}

}  // namespace

void SetCursorShape(uint16_t shape) {
  state.shape.store(shape);
  Changed();
}

void SetCursorPosition(uint8_t page, uint8_t column, uint8_t row) {
  if (page >= kPages) return;
  // Row and column share one atomic word, so a reader can't pair a new row with an old column: row
  // 3, column 10 is 0x030A.
  state.position[page].store(static_cast<uint16_t>((row << 8) | column));
  Changed();
}

CursorState ReadCursor(uint8_t page) {
  CursorState c;
  c.shape = state.shape.load();
  if (page < kPages) {
    const uint16_t pos = state.position[page].load();
    c.column = static_cast<uint8_t>(pos);
    c.row = static_cast<uint8_t>(pos >> 8);
  }
  return c;
}

void SelectActivePage(uint8_t page) {
  if (page >= kPages) return;
  state.active_page.store(page);
  Changed();
}

void ScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
              uint8_t right) {
  bottom = std::min<uint8_t>(bottom, kRows - 1);
  right = std::min<uint8_t>(right, kColumns - 1);
  if (top > bottom || left > right) return;
  const uint8_t page = ActivePage();
  const int height = bottom - top + 1;
  // A shift of the full height puts every source row below the window, so all rows become blank.
  // With top 5, bottom 9 and 2 lines, rows 5 to 7 take rows 7 to 9, and 8 and 9 are blanked.
  const int shift = (lines == 0 || lines >= height) ? height : lines;
  // Goes downwards because each source row lies below its target; upwards would overwrite rows
  // before they are copied.
  for (int row = top; row <= bottom; ++row) {
    const int from = row + shift;
    for (int col = left; col <= right; ++col) {
      const FarPtr to = CellOf(page, static_cast<uint8_t>(col), static_cast<uint8_t>(row));
      uint16_t cell = static_cast<uint16_t>((attribute << 8) | ' ');
      if (from <= bottom)
        cell = PeekWord(CellOf(page, static_cast<uint8_t>(col), static_cast<uint8_t>(from)));
      PokeWord(to, cell);
    }
  }
}

uint16_t ReadCharacterAndAttribute(uint8_t page) {
  const CursorState c = ReadCursor(page);
  // SetCursorPosition accepts any column and row, so the bounds are checked here before memory is
  // read.
  if (c.column >= kColumns || c.row >= kRows) return 0;
  return PeekWord(CellOf(page, c.column, c.row));
}

void SetBlink(bool on) {
  state.blink.store(on);
  Changed();
}

uint8_t ActivePage() { return state.active_page.load(); }
bool BlinkEnabled() { return state.blink.load(); }

bool Monochrome() {
  // The equipment word is written once, at power-on, before any other thread runs.
  return (PeekWord(kEquipmentWord) & kEquipmentVideoMask) == kEquipmentMonochrome;
}

CursorState CursorOfActivePage() { return ReadCursor(ActivePage()); }

uint32_t StateVersion() { return state.version.load(std::memory_order_acquire); }

void ResetVideo() {
  state.shape.store(0x0607);
  for (auto& p : state.position) p.store(0);
  state.active_page.store(0);
  state.blink.store(true);
  // The counter is raised, not zeroed, so a reader holding an earlier version notices the reset.
  Changed();
}

}  // namespace pc::video
