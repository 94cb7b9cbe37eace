#pragma once
// INT 10h, the video services the program uses, over the video memory of pc/memory.h.
#include <cstdint>

namespace pc::video {

inline constexpr uint8_t kPages = 8;
inline constexpr uint8_t kColumns = 80;
inline constexpr uint8_t kRows = 25;
inline constexpr uint32_t kPageBytes = 4096;
inline constexpr uint16_t kCursorOffBit = 0x2000;  // in the shape word: start line bit 5

struct CursorState {
  uint16_t shape = 0x0607;  // start scan line in the high byte, end in the low byte
  uint8_t column = 0;
  uint8_t row = 0;
};

void SetCursorShape(uint16_t shape);  // AH = 01h (one shape for all pages)
void SetCursorPosition(uint8_t page, uint8_t column, uint8_t row);  // AH = 02h
CursorState ReadCursor(uint8_t page);                               // AH = 03h
void SelectActivePage(uint8_t page);                                // AH = 05h
// AH = 06h: scroll the window up by lines (0 clears it), filling with blanks of the attribute.
// The window is clipped to the screen, as the BIOS does.
void ScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
              uint8_t right);
// AH = 08h: the character (low byte) and attribute (high byte) under the cursor of the page.
uint16_t ReadCharacterAndAttribute(uint8_t page);
void SetBlink(bool on);  // AX = 1003h: bit 7 of an attribute blinks (on) or brightens (off)

// What the display shows, for the renderer: read from any thread.
uint8_t ActivePage();
bool BlinkEnabled();
bool Monochrome();  // the equipment word names the monochrome adapter
CursorState CursorOfActivePage();

// A counter that changes whenever the cursor, page or blink switch changes (the renderer compares
// cells itself).
uint32_t StateVersion();

void ResetVideo();

}  // namespace pc::video
