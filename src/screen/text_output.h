#pragma once
// Texts and numbers at a place relative to the origin, up to their end or in a field of blanks.
#include <cstdint>

#include "screen/video.h"

namespace screen {

// Field length 0 prints up to the text's 0 (255 bytes at most); 1-255 prints exactly that many
// cells, blanks after an early 0. Control bytes: 0x08 back one cell, 0x0A down one row, 0x0D to
// column 0 of the screen on the starting row; they count against the field like characters.
void PrintText(uint8_t column, uint8_t row, const uint8_t* text, AttributePair attributes,
               uint8_t page, uint8_t field_length = 0);

// Format flags of PrintNumber: low byte 0xAA groups thousands; high byte 'U' right-justifies and
// 'D' centres in the width.
inline constexpr uint16_t kGroupThousands = 0x00AA;
inline constexpr uint16_t kJustifyRight = 0x5500;
inline constexpr uint16_t kJustifyCentre = 0x4400;

// The number converted (plain in the width, or grouped), justified, printed with no field.
void PrintNumber(uint32_t value, uint8_t column, uint8_t row, AttributePair attributes,
                 uint8_t page, uint8_t width, uint16_t flags);

// Justification codes of PrintNumberField; any other code right-justifies. Deliberate: the codes
// are words the program uses elsewhere (0xFF4B is Left's key code), kept as its callers pass them.
inline constexpr uint16_t kFieldCentred = 0x201E;
inline constexpr uint16_t kFieldUnjustified = 0xFF4B;
inline constexpr uint8_t kGroupingDot = '.';

// The number in a field of `width` cells on page 0: grouped when the grouping byte is '.',
// justified by the code, cut or padded to the field. A width over 80 makes the field as wide as
// the number's text, unjustified.
void PrintNumberField(uint32_t value, uint8_t column, uint8_t row, AttributePair attributes,
                      uint8_t width, uint16_t justification, uint8_t grouping);
void PrintNumber16(uint16_t value, uint8_t column, uint8_t row, AttributePair attributes,
                   uint8_t width, uint16_t justification, uint8_t grouping);
void PrintNumber8(uint8_t value, uint8_t column, uint8_t row, AttributePair attributes,
                  uint8_t width, uint16_t justification, uint8_t grouping);

}  // namespace screen
