#include "scrutiny/core/hit_planes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace scrutiny::planes {

void AddProductCounts(const ProductCounts& products, uint64_t counted, HitTally& tally) {
  // The columns whose number of hits has exactly the bits v: every product over a superset s of
  // v, signed by the bits s has beyond v (inclusion and exclusion). All four bits: never.
  constexpr unsigned kAllPlanes = 15;
  for (unsigned v = 0; v < kAllPlanes; ++v) {
    int64_t columns = 0;
    for (unsigned s = v; s < kAllPlanes; s = (s + 1) | v) {
      const uint64_t with_s = s == 0 ? counted : products.of[s];
      const int64_t signed_count = static_cast<int64_t>(with_s);
      columns += std::popcount(s ^ v) % 2 == 0 ? signed_count : -signed_count;
    }
    tally.prizes[v] += static_cast<uint32_t>(columns);
  }
  tally.prizes[kAllFifteen] += static_cast<uint32_t>(products.all_fifteen);
  tally.columns_counted += static_cast<uint32_t>(counted);
}

const uint8_t* BlockFrom(Bytes columns, size_t first, std::span<uint8_t> last_block,
                         size_t block_columns, size_t& padding) {
  const size_t count = columns.size() / kColumnBytes;
  const uint8_t* block = columns.data() + kColumnBytes * first;
  if (count - first >= block_columns) return block;
  padding = block_columns - (count - first);
  std::fill(last_block.begin(), last_block.end(), 0xFF);
  std::memcpy(last_block.data(), block, kColumnBytes * (count - first));
  return last_block.data();
}

ColumnScan ScanOfSums(uint32_t column_sum, uint64_t all_ones, uint64_t excluded, size_t padding) {
  ColumnScan scan;
  // A padding column is 0xFFFFFFFF, -1 in the sum, and excluded.
  scan.column_sum = column_sum + static_cast<uint32_t>(padding);
  scan.all_ones = static_cast<uint32_t>(all_ones);
  scan.excluded = static_cast<uint32_t>(excluded - padding);
  return scan;
}

}  // namespace scrutiny::planes
