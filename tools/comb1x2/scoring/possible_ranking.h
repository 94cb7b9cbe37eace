#pragma once
// The results in which one category has at least one column, most columns first, ties in the
// order of the results: which results give that prize.
#include <cstdint>
#include <vector>

#include "comb1x2/scoring/possible_results.h"

namespace comb1x2 {

inline constexpr uint64_t kDefaultRankingLimit = 20;

// Eight bytes, so that a list of every result of fifteen unknown matches stays within memory.
struct RankedResult {
  uint32_t result = 0;  // fewer than 3^15
  uint32_t columns = 0;
};
// `category`: 0 for 15 hits ... 5 for 10 hits. At most `limit` results.
std::vector<RankedResult> RankResults(const PossibleCount& count, int category, uint64_t limit);

}  // namespace comb1x2
