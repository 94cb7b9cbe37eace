#pragma once
// One search for a small cover: a greedy start, then a tabu search. Each step takes a random
// target no kept candidate covers yet and shifts a kept candidate by one sign to a candidate that
// covers it, the shift that leaves fewest targets uncovered; a candidate just removed may not
// return for `tenure` steps unless that gives the fewest uncovered targets seen at this size, and
// with `hold` one just kept may not give way for that many steps. Targets left uncovered gain
// weight step by step, and the shift chosen is the one that leaves the least weight uncovered.
// When every target is covered the cover is the best so far and the search drops a candidate to
// try one fewer. A search that has not bettered its count of uncovered targets for `stall_limit`
// steps starts again from a fresh greedy cover cut to the size it is trying. The same settings
// give the same cover.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "comb1x2/generator/covering_problem.h"
#include "comb1x2/generator/covering_tables.h"

namespace comb1x2 {

struct SearchSettings {
  uint64_t seed = 1;
  uint32_t tenure = 2;
  uint32_t hold = 0;  // a candidate just kept may not give way for this many steps (0: it may)
  uint64_t stall_limit = 1000000;
  uint64_t steps = 0;  // the most tabu steps; 0: no bound
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  size_t goal = 1;                          // a cover this small ends the search
  const std::atomic<bool>* stop = nullptr;  // set by another search: end now
};

struct SearchResult {
  std::vector<uint32_t> kept;  // candidate ids, in increasing order
  uint64_t steps = 0;
  uint32_t restarts = 0;
};

// A cover made by taking, again and again, a candidate that covers the most targets still
// uncovered (ties broken at random with the seed).
std::vector<uint32_t> GreedyCover(const CoveringProblem& problem, uint64_t seed);

// `tables`: the problem's neighbourhoods listed, or none to walk them.
SearchResult SearchCover(const CoveringProblem& problem, const CoveringTables* tables,
                         const SearchSettings& settings);

}  // namespace comb1x2
