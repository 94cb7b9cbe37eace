#pragma once
// A small framed box titled " AYUDA " listing one text a line, with the screen beneath it kept
// while it is open. Only one is open at a time.
#include <cstdint>
#include <span>

#include "screen/saved_areas.h"

namespace screen {

inline constexpr uint8_t kListLineAlternate = 0x02;   // flag bit: draw with the alternate attribute
inline constexpr uint8_t kListLineSelectable = 0x01;  // flag bit: not used by the box itself

// One line: a marker written over its first character (0 for none), its flags, its text.
struct ListBoxLine {
  uint8_t marker;
  uint8_t flags;
  const uint8_t* text;
};

// Owned by the caller. Position, page and saved area are written by each open.
struct ListBoxDescriptor {
  uint8_t current_item = 0;   // the line shown highlighted, from 0
  uint8_t width = 0;          // outer, frame included
  uint8_t height = 0;         // outer; the box shows height - 2 lines
  uint8_t frame_style = 'S';  // the frame is always single
  uint8_t frame_attribute = 0;
  uint8_t text_attribute = 0;
  uint8_t highlight_attribute = 0;
  uint8_t page = 0;
  RegionHandle saved_area = 0;
  uint8_t column = 0;
  uint8_t row = 0;
  uint8_t state = 'D';
  uint8_t cursor_column_offset = 0;
  uint8_t cursor_row_offset = 0;
  uint8_t alternate_attribute = 0;
  std::span<const ListBoxLine> lines;  // top to bottom; lines beyond the span are left blank
};

// Closes a box still open, saves the area at origin + (column, row), draws the box and its lines.
// A failed save still draws the box, which then cannot be closed.
void OpenListBox(ListBoxDescriptor& descriptor, uint8_t column, uint8_t row, uint8_t page);
// Puts back the area under the open box; nothing when none is open.
void CloseListBox();

void ResetListBox();

}  // namespace screen
