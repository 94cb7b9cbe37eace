#pragma once
// Independent cover searches, one a thread, each with its own seed and settings (tabu tenure,
// patience before a fresh start), so that what stalls one does not stall them all. The smallest
// cover wins, the lowest thread on a tie: with a bound on steps the result depends only on the
// problem, the seed and the number of threads. With a bound on time alone, the first search to
// reach the goal stops the others.
#include <chrono>
#include <cstdint>
#include <optional>

#include "comb1x2/generator/covering_search.h"

namespace comb1x2 {

struct ParallelSearch {
  unsigned threads = 1;
  uint64_t seed = 1;
  uint64_t steps = 0;  // per search; 0: bounded by time alone
  std::optional<std::chrono::milliseconds> time;
  size_t goal = 1;
};

struct ParallelResult {
  std::vector<uint32_t> kept;  // candidate ids, in increasing order
  unsigned winner = 0;         // the thread that found it
  uint64_t steps = 0;          // every search's steps
  uint32_t restarts = 0;
};

// The settings of the search on thread `thread`.
SearchSettings SettingsOfThread(const ParallelSearch& search, unsigned thread);

ParallelResult SearchInParallel(const CoveringProblem& problem, const ParallelSearch& search);

}  // namespace comb1x2
