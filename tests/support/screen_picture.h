#pragma once
// Pictures of the 80 x 25 screen kept as text files, compared with the simulated PC's active
// page, and snapshots of everything a dialog must leave as it found it.
//
// A picture file holds, after any leading lines that start with '#':
//   25 rows of characters as UTF-8 (a short row is padded with blanks), then optionally
//   a line "attributes", 25 rows of one key character per cell (a blank: not compared), and
//   lines "key <character> <two hex digits>" that say which attribute each key stands for.
// A mismatch prints the picture and the screen side by side. With ESCRUTINIO_SAVE_PICTURES set
// to a folder, the screen of a failed comparison is also written there as a picture file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// `name` is a path under tests/, e.g. "screen/pictures/single_frame.txt".
::testing::AssertionResult ScreenMatchesPicture(std::string_view name);

// `count` cells of a row of the active page from a column, as UTF-8.
std::string CellText(int column, int row, int count);

// Page 0 byte for byte (off-screen bytes too), the cursor and the drawing origin.
struct ScreenSnapshot {
  std::vector<uint8_t> page;
  uint16_t cursor_shape = 0;
  uint8_t cursor_column = 0;
  uint8_t cursor_row = 0;
  uint16_t origin = 0;
  friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;
};
ScreenSnapshot TakeSnapshot();
// Where two snapshots differ, for a failure message.
std::string DescribeDifference(const ScreenSnapshot& expected, const ScreenSnapshot& actual);

// Fills page 0 with a pattern in which neighbouring cells differ in character and attribute, so
// that a restore to the wrong place shows.
void PaintPattern();

}  // namespace testing_support
