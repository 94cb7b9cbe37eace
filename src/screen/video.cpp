/*
 * Turns column, row and page into addresses in text video memory and writes characters and
 * attributes straight there, leaving cursor work to the BIOS. One shared state holds the display
 * kind, its segment and the drawing origin. DetectDisplay has to run before anything is drawn on a
 * monochrome display, since the defaults are those of colour. Fills and paints go through
 * OriginCell, which adds the origin, and then CellAddress, while Pick chooses the attribute.
 */
#include "screen/video.h"

#include "engine/tick_hook.h"
#include "pc/bios_data.h"
#include "pc/dos_process.h"
#include "pc/video_bios.h"

namespace screen {
namespace {

// The library's screen state: one static record for the whole program.
struct ScreenState {
  DisplayKind kind = DisplayKind::kColour;
  uint16_t segment = pc::kColourSegment;
  ScreenOrigin origin{};
};

ScreenState state;

}  // namespace

void DetectDisplay() {
  const bool mono =
      (pc::PeekWord(pc::kEquipmentWord) & pc::kEquipmentVideoMask) == pc::kEquipmentMonochrome;
  state.kind = mono ? DisplayKind::kMonochrome : DisplayKind::kColour;
  state.segment = mono ? pc::kMonochromeSegment : pc::kColourSegment;
}

DisplayKind Display() { return state.kind; }
uint16_t VideoSegment() { return state.segment; }

uint8_t Pick(AttributePair a) { return state.kind == DisplayKind::kColour ? a.colour : a.mono; }

// Page 1, row 2, column 3 gives 4096 + 320 + 6 = 4422. Nothing is checked against the 80 by 25
// screen.
pc::FarPtr CellAddress(uint8_t column, uint8_t row, uint8_t page) {
  return {state.segment, static_cast<uint16_t>(page * kPageBytes + row * kRowBytes + column * 2)};
}

ScreenOrigin Origin() { return state.origin; }
void SetOrigin(uint8_t column, uint8_t row) { state.origin = {column, row}; }
// The inverse of OriginWord: 0x0105 gives column 5, row 1. Callers save the word, move the origin,
// and put it back.
void SetOriginWord(uint16_t word) {
  state.origin = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
}
uint16_t OriginWord() {
  return static_cast<uint16_t>(state.origin.column | (state.origin.row << 8));
}

void SetOriginAndCursor(uint8_t column, uint8_t row, uint8_t page) {
  SetOrigin(column, row);
  pc::video::SetCursorPosition(page, column, row);
}

pc::FarPtr OriginCell(uint8_t column, uint8_t row, uint8_t page) {
  // Coordinates are bytes: a sum past 255 wraps as the 8-bit registers did.
  return CellAddress(static_cast<uint8_t>(state.origin.column + column),
                     static_cast<uint8_t>(state.origin.row + row), page);
}

void ClearPage(uint8_t page) {
  const pc::FarPtr first = CellAddress(0, 0, page);
  // The low byte 0x20 is the blank and the high byte 0x07 its attribute.
  for (uint32_t i = 0; i < kColumns * kRows; ++i) pc::PokeWord(pc::Advance(first, i * 2), 0x0720);
}

// Cells are contiguous in memory, so a run is not cut at the right edge: 4 cells from column 78
// end in the first two of the next row.
void FillRun(uint8_t column, uint8_t row, uint8_t character, AttributePair attributes, uint8_t page,
             uint16_t count) {
  const pc::FarPtr first = OriginCell(column, row, page);
  const auto cell = static_cast<uint16_t>(character | (Pick(attributes) << 8));
  for (uint32_t i = 0; i < count; ++i) pc::PokeWord(pc::Advance(first, i * 2), cell);
}

void ClearRect(uint8_t column, uint8_t row, uint8_t width, uint8_t height, AttributePair attributes,
               uint8_t page) {
  for (uint8_t r = 0; r < height; ++r)
    FillRun(column, static_cast<uint8_t>(row + r), ' ', attributes, page, width);
}

void PaintRect(uint8_t column, uint8_t row, uint8_t width, uint8_t height, AttributePair attributes,
               uint8_t page) {
  const uint8_t attribute = Pick(attributes);
  for (uint8_t r = 0; r < height; ++r) {
    const pc::FarPtr first = OriginCell(column, static_cast<uint8_t>(row + r), page);
    // The attribute is the odd byte of each two-byte cell, so the characters stay as they are.
    for (uint32_t c = 0; c < width; ++c) pc::PokeByte(pc::Advance(first, c * 2 + 1), attribute);
  }
}

void SetBlinkMode(bool on) { pc::video::SetBlink(on); }

void HideCursor() { pc::video::SetCursorShape(kCursorHidden); }
void SetCursorShape(uint16_t shape) { pc::video::SetCursorShape(shape); }

SavedCursor ReadCursor() {
  // Deliberate: the program has always asked the BIOS twice in a row and used the second answer.
  pc::video::ReadCursor(0);
  const pc::video::CursorState c = pc::video::ReadCursor(0);
  return {c.shape, c.column, c.row};
}

void RestoreCursor(const SavedCursor& cursor) {
  SetCursorShape(cursor.shape);
  pc::video::SetCursorPosition(0, cursor.column, cursor.row);
}

void ScreenShutdown(uint8_t exit_code) {
  engine::RemoveTickHook();
  // ClearRect works from the origin, so it must be 0, 0 for the whole screen to be covered.
  SetOrigin(0, 0);
  ClearRect(0, 0, kColumns, kRows, {0x07, 0x0F}, 0);
  // The high byte of the answer is the attribute. Every cell of page 0 has just been cleared to
  // the same one, so the cursor's place does not matter.
  const auto attribute = static_cast<uint8_t>(pc::video::ReadCharacterAndAttribute(0) >> 8);
  pc::video::ScrollUp(0, attribute, 0, 0, kRows - 1, kColumns - 1);
  // Deliberate: the cursor is put home twice, as the program has always done before it ends.
  pc::video::SetCursorPosition(0, 0, 0);
  pc::video::SetCursorPosition(0, 0, 0);
  SetCursorShape(kDosCursorShape);
  pc::dos::Terminate(exit_code);
}

// Goes back to the colour defaults and origin 0, 0; a monochrome display needs DetectDisplay again
// afterwards.
void ResetScreenState() { state = ScreenState{}; }

}  // namespace screen
