/*
 * Draws a box by moving the screen origin to its corner, so that the frame and the table's lines
 * use box coordinates, then puts the caller's origin back.
 */
#include "screen/lined_box.h"

namespace screen {

void DrawLinedBox(uint8_t column, uint8_t row, uint8_t width, uint8_t height,
                  AttributePair attributes, uint8_t page, uint8_t style,
                  std::span<const uint8_t> line_table) {
  const uint16_t saved_origin = OriginWord();
  const ScreenOrigin o = Origin();
  SetOrigin(static_cast<uint8_t>(o.column + column), static_cast<uint8_t>(o.row + row));
  // The frame comes first: DrawLine chooses its junctions from the characters already on the
  // screen.
  DrawFrame(0, 0, style, width, height, attributes, page);
  // A table that lacks its end byte stops at its last whole record.
  for (size_t at = 0; at + kLineRecordBytes <= line_table.size(); at += kLineRecordBytes) {
    const uint8_t* r = &line_table[at];
    if (r[0] == kLineTableEnd) break;
    DrawLine(r[0], r[1], LineKind{r[2], r[3]}, r[4], attributes, page);
  }
  SetOriginWord(saved_origin);
}

}  // namespace screen
