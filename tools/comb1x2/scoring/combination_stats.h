#pragma once
// What a combination holds, for the organiser: the share of each sign in every match among the
// columns counted, the columns of fifteen "1" per file at their largest, and a fingerprint of its
// files that every member can compare with the one the organiser publishes.
#include <array>
#include <cstdint>
#include <string>

#include "screen/packed_column.h"
#include "scrutiny/core/combination_format.h"

namespace comb1x2 {

struct CombinationStats {
  // How often each byte value stands at each of the four byte positions of the counted columns.
  std::array<std::array<uint64_t, 256>, 4> byte_values{};
  uint64_t counted = 0;        // columns without the exclusion mark
  uint32_t most_all_ones = 0;  // in one column file
};
void AddColumnFile(CombinationStats& stats, scrutiny::Bytes columns);
// The stats of other files added.
void MergeStats(CombinationStats& into, const CombinationStats& from);

// Columns counted with the code in the match (0-14).
uint64_t SignCount(const CombinationStats& stats, int match, screen::SignCode code);

}  // namespace comb1x2
