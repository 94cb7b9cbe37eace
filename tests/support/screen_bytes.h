#pragma once
// The active page read as CP850 bytes, for texts that must stand on the screen byte for byte.
#include <string>
#include <string_view>

#include "pc/sim/simulated_pc.h"
#include "pc/video_bios.h"

namespace testing_support {

inline std::string RowBytes(int row) {
  std::string bytes;
  for (int column = 0; column < pc::video::kColumns; ++column)
    bytes.push_back(static_cast<char>(pc::sim::CharacterAt(column, row)));
  return bytes;
}

// Whether one row of the screen holds the text.
inline bool ScreenHolds(std::string_view cp850) {
  for (int row = 0; row < pc::video::kRows; ++row)
    if (RowBytes(row).find(cp850) != std::string::npos) return true;
  return false;
}

}  // namespace testing_support
