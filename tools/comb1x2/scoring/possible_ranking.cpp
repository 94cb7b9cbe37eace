#include "comb1x2/scoring/possible_ranking.h"

#include <algorithm>

namespace comb1x2 {
namespace {

// Before in the list: more columns, or as many and an earlier result.
bool RanksBefore(const RankedResult& a, const RankedResult& b) {
  return a.columns != b.columns ? a.columns > b.columns : a.result < b.result;
}

}  // namespace

std::vector<RankedResult> RankResults(const PossibleCount& count, int category, uint64_t limit) {
  // A heap of the best so far, its last in the list on top: a result enters only when it ranks
  // before that one, so the work stays one pass over the results with few moves.
  std::vector<RankedResult> best;
  const uint64_t results = ResultCount(count.partial);
  best.reserve(static_cast<size_t>(std::min(limit, results)));
  for (uint64_t r = 0; r < results && limit > 0; ++r) {
    const RankedResult candidate{static_cast<uint32_t>(r), PrizesOf(count, r)[category]};
    if (candidate.columns == 0) continue;
    if (best.size() < limit) {
      best.push_back(candidate);
      std::push_heap(best.begin(), best.end(), RanksBefore);
    } else if (RanksBefore(candidate, best.front())) {
      std::pop_heap(best.begin(), best.end(), RanksBefore);
      best.back() = candidate;
      std::push_heap(best.begin(), best.end(), RanksBefore);
    }
  }
  std::sort_heap(best.begin(), best.end(), RanksBefore);
  return best;
}

}  // namespace comb1x2
