#pragma once
// The screen beneath a box, kept aside in a memory block while the box is open: a whole page, or
// a rectangle that remembers its own place.
#include <cstdint>

namespace screen {

// The segment of the block holding the cells; 0 means nothing was saved.
using ScreenHandle = uint16_t;  // 2000 cells of a page, no header
using RegionHandle = uint16_t;  // a header (column, row, width, height, page, spare), then cells

// A copy of the whole page. ResultStatus 0, or 1 and handle 0 when no block could be had (the
// memory message has been shown then).
ScreenHandle SaveScreen(uint8_t page);
// Puts the page back on the active page, hides the cursor and frees the block. ResultStatus 1 for
// handle 0 (nothing changes) or when the block cannot be released.
void RestoreScreen(ScreenHandle handle);

// A copy of the rectangle at origin + (column, row). ResultStatus as for SaveScreen.
RegionHandle SaveRegion(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t page);
// Puts the cells back at the absolute place and page they came from, whatever the origin is now,
// and frees the block; the cursor is not touched. ResultStatus as for RestoreScreen.
void RestoreRegion(RegionHandle handle);

}  // namespace screen
