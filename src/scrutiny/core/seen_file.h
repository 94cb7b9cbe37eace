#pragma once
// A column file as the combination's test saw it, so that a later reading of the same file (the
// count after the test) can tell whether it is still that file: its size and its checksum as the
// format defines it, taken for every format type (type 0 keeps no checksum of its own).
#include <cstdint>
#include <optional>

#include "scrutiny/core/combination_format.h"

namespace scrutiny {

struct SeenFile {
  uint32_t size = 0;
  uint32_t checksum = 0;
  friend bool operator==(const SeenFile&, const SeenFile&) = default;
};

// File k of `size` bytes whose counted columns add up to `column_sum`.
constexpr SeenFile SeenFileOf(uint32_t size, uint32_t column_sum, uint32_t k) {
  return {size, FileChecksum(column_sum, k)};
}

// File k as it reads now, its columns added by the test's own scan (on the widest vector path
// the processor has); nothing where a column holds an invalid sign, which no file that passed
// the test does.
std::optional<SeenFile> SeenFileNow(uint32_t size, Bytes columns, uint32_t k);

}  // namespace scrutiny
