/*
 * Tallies packed four-byte columns by byte value, so that the count of a sign in a match is later
 * summed from 256 counters without reading the columns again.
 */
#include "comb1x2/scoring/combination_stats.h"

#include <algorithm>

#include "scrutiny/core/column_scan.h"

namespace comb1x2 {

void AddColumnFile(CombinationStats& stats, scrutiny::Bytes columns) {
  for (size_t i = 0; i + 4 <= columns.size(); i += 4) {
    const uint8_t* c = columns.data() + i;
    if (screen::IsExcluded(screen::ColumnFromBytes(c))) continue;
    ++stats.counted;
    for (int b = 0; b < 4; ++b) ++stats.byte_values[b][c[b]];
  }
  // A maximum is kept, not a sum, so each call must get one whole file.
  const uint32_t all_ones = scrutiny::ScanColumns(columns).all_ones;
  if (all_ones > stats.most_all_ones) stats.most_all_ones = all_ones;
}

void MergeStats(CombinationStats& into, const CombinationStats& from) {
  for (int b = 0; b < 4; ++b)
    for (int value = 0; value < 256; ++value)
      into.byte_values[b][value] += from.byte_values[b][value];
  into.counted += from.counted;
  into.most_all_ones = std::max(into.most_all_ones, from.most_all_ones);
}

uint64_t SignCount(const CombinationStats& stats, int match, screen::SignCode code) {
  // Four two-bit fields share a byte: match 6 is byte 1, shift 4, where value 0x20 holds code 2.
  const int byte = match / 4, shift = 2 * (match % 4);
  uint64_t count = 0;
  for (int value = 0; value < 256; ++value)
    if (((value >> shift) & 3) == code) count += stats.byte_values[byte][value];
  return count;
}

}  // namespace comb1x2
