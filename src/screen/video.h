#pragma once
// The bottom of the text screen library: where the screen lives, cell addresses, the drawing
// origin, fills of runs and rectangles, and the orderly end of the program from the library.
#include <cstdint>

#include "pc/memory.h"

namespace screen {

// Every drawing call takes both attributes and writes the one of the present display.
struct AttributePair {
  uint8_t colour;
  uint8_t mono;
};

enum class DisplayKind : uint8_t { kColour = 'C', kMonochrome = 'M' };

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kRowBytes = 160;
inline constexpr int kPageBytes = 4096;

// Reads the BIOS equipment word: monochrome when bits 4-5 are both set. Sets the display kind
// and the video segment; until it runs the display is colour.
void DetectDisplay();
DisplayKind Display();
uint16_t VideoSegment();
uint8_t Pick(AttributePair attributes);  // the attribute of the present display

// The cell's far address: offset page * 4096 + row * 160 + column * 2. The origin is not added.
pc::FarPtr CellAddress(uint8_t column, uint8_t row, uint8_t page);

// The origin: column in the low byte, row in the high byte of one word, as callers save it.
struct ScreenOrigin {
  uint8_t column = 0;
  uint8_t row = 0;
};
ScreenOrigin Origin();
void SetOrigin(uint8_t column, uint8_t row);
void SetOriginWord(uint16_t word);
uint16_t OriginWord();
// Sets the origin and puts the hardware cursor of the page on the same (absolute) cell.
void SetOriginAndCursor(uint8_t column, uint8_t row, uint8_t page);

// A cell relative to the origin, as every drawing call addresses it.
pc::FarPtr OriginCell(uint8_t column, uint8_t row, uint8_t page);

void ClearPage(uint8_t page);  // 2000 blanks of attribute 0x07, whatever the origin and display
void FillRun(uint8_t column, uint8_t row, uint8_t character, AttributePair attributes, uint8_t page,
             uint16_t count);
void ClearRect(uint8_t column, uint8_t row, uint8_t width, uint8_t height, AttributePair attributes,
               uint8_t page);
void PaintRect(uint8_t column, uint8_t row, uint8_t width, uint8_t height, AttributePair attributes,
               uint8_t page);

void SetBlinkMode(bool on);

// The cursor: shape words as the BIOS keeps them.
inline constexpr uint16_t kCursorHidden = 0x2000;
inline constexpr uint16_t kDosCursorShape = 0x0608;
void HideCursor();
void SetCursorShape(uint16_t shape);
// The shape and position of page 0, read twice as the program always did (the second counts).
struct SavedCursor {
  uint16_t shape;
  uint8_t column;
  uint8_t row;
};
SavedCursor ReadCursor();
// Puts a cursor read with ReadCursor back: its shape, and its place on page 0.
void RestoreCursor(const SavedCursor& cursor);

// Ends the program from the library's side: removes the tick hook, clears the screen, puts the
// cursor home with shape 6-8 and terminates through DOS with `exit_code`. Does not return.
[[noreturn]] void ScreenShutdown(uint8_t exit_code = 0);

void ResetScreenState();

}  // namespace screen
