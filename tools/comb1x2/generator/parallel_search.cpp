#include "comb1x2/generator/parallel_search.h"

#include <array>
#include <exception>
#include <thread>

namespace comb1x2 {
namespace {

struct Variant {
  uint32_t tenure;
  uint32_t hold;
  uint64_t stall_limit;
};
// Tenures of 1 to 3, some searches also holding a column just kept for as many steps: holding
// helps mixed forecasts and doubles, leaving it out helps pure triples. A fresh start throws away
// what a long walk has made, so it comes only after a million steps or more without progress.
// The first two suit most problems, for a machine of two processors.
// clang-format off
constexpr std::array<Variant, 8> kVariants = {{
    {2, 2, 5000000}, {1, 1, 5000000}, {2, 0, 5000000}, {3, 0, 2000000},
    {2, 1, 2000000}, {1, 0, 5000000}, {3, 3, 2000000}, {2, 0, 1000000},
}};
// clang-format on

// A seed of its own for each thread (splitmix64 of the seed and the thread).
uint64_t SeedOf(uint64_t seed, unsigned thread) {
  uint64_t z = seed + 0x9E3779B97F4A7C15ull * (thread + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// 128 MB of neighbourhood lists at most; a larger problem walks its balls.
constexpr uint64_t kMostTableEntries = uint64_t{32} << 20;

}  // namespace

SearchSettings SettingsOfThread(const ParallelSearch& search, unsigned thread) {
  const Variant& variant = kVariants[thread % kVariants.size()];
  SearchSettings settings;
  settings.seed = SeedOf(search.seed, thread);
  settings.tenure = variant.tenure;
  settings.hold = variant.hold;
  settings.stall_limit = variant.stall_limit;
  settings.steps = search.steps;
  settings.goal = search.goal;
  return settings;
}

ParallelResult SearchInParallel(const CoveringProblem& problem, const ParallelSearch& search) {
  const unsigned threads = std::max(1u, search.threads);
  std::atomic<bool> reached{false};
  const auto deadline = search.time ? std::chrono::steady_clock::now() + *search.time
                                    : std::chrono::steady_clock::time_point::max();
  // Shared by every search, read only.
  const std::optional<CoveringTables> tables = MakeCoveringTables(problem, kMostTableEntries);
  std::vector<SearchResult> results(threads);
  std::vector<std::exception_ptr> failures(threads);
  const auto run = [&](unsigned thread) {
    try {
      SearchSettings settings = SettingsOfThread(search, thread);
      settings.deadline = deadline;
      // Stopping at another's success would make a bound on steps depend on timing.
      if (search.steps == 0) settings.stop = &reached;
      results[thread] = SearchCover(problem, tables ? &*tables : nullptr, settings);
      if (results[thread].kept.size() <= search.goal)
        reached.store(true, std::memory_order_relaxed);
    } catch (...) {
      failures[thread] = std::current_exception();
      reached.store(true, std::memory_order_relaxed);
    }
  };
  {
    std::vector<std::jthread> workers;
    for (unsigned thread = 1; thread < threads; ++thread) workers.emplace_back(run, thread);
    run(0);
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  ParallelResult best;
  for (unsigned thread = 0; thread < threads; ++thread) {
    SearchResult& result = results[thread];
    best.steps += result.steps;
    best.restarts += result.restarts;
    if (thread == 0 || result.kept.size() < best.kept.size()) {
      best.kept = std::move(result.kept);
      best.winner = thread;
    }
  }
  return best;
}

}  // namespace comb1x2
