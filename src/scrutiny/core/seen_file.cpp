#include "scrutiny/core/seen_file.h"

namespace scrutiny {

uint32_t ColumnSum(Bytes columns) {
  uint32_t sum = 0;
  const size_t whole = columns.size() - columns.size() % kColumnBytes;
  // The bytes put together as the little-endian load they are, which the compiler vectorises.
  for (size_t at = 0; at < whole; at += kColumnBytes)
    sum += static_cast<uint32_t>(columns[at]) | static_cast<uint32_t>(columns[at + 1]) << 8 |
           static_cast<uint32_t>(columns[at + 2]) << 16 |
           static_cast<uint32_t>(columns[at + 3]) << 24;
  return sum;
}

}  // namespace scrutiny
