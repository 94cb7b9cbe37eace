// comb1x2 reduce against its yardsticks: the time to reach the known size of pure forecasts at
// radius 1 (on one thread and on all), the perfect codes built, and the ratio to the
// sphere-covering bound that mixed forecasts reach in 10 s. Medians over the runs, each run with
// its own seed, one thread and all threads side by side in the same run.
// Run: build/bench/bench_reduce [--runs N] [--threads N] [--long]
//   --long adds 7 triples (186) and 10 doubles (120), 60 s a run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "comb1x2/generator/forecast.h"
#include "comb1x2/generator/reduction.h"

namespace {

using comb1x2::Reduction;
using comb1x2::ReductionRequest;

// Every column of a pure forecast (`triples` matches of three signs, then `doubles` of two).
std::vector<screen::PackedColumn> PureDevelopment(int triples, int doubles) {
  return comb1x2::Development(comb1x2::PureForecast(triples, doubles));
}

struct Run {
  double seconds = 0;
  size_t size = 0;
  uint64_t bound = 0;
};

Run Once(int triples, int doubles, int radius, unsigned threads, uint64_t seed, int limit) {
  ReductionRequest request;
  request.set = PureDevelopment(triples, doubles);
  request.radius = radius;
  request.search.threads = threads;
  request.search.seed = seed;
  request.search.time = std::chrono::seconds(limit);
  Reduction reduction;
  std::string refusal;
  const auto start = std::chrono::steady_clock::now();
  if (!comb1x2::Reduce(request, reduction, refusal)) std::abort();
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(), reduction.kept.size(),
          reduction.bound};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Case {
  int triples;
  int doubles;
  int radius;
  int limit;   // seconds a run
  bool mixed;  // reports the ratio to the bound, not the time to the known size
};

void Measure(const Case& c, int runs, unsigned all) {
  for (const unsigned threads : {1u, all}) {
    std::vector<double> seconds, ratios;
    size_t worst = 0, reached = 0;
    for (int run = 0; run < runs; ++run) {
      const Run r = Once(c.triples, c.doubles, c.radius, threads, 1 + run, c.limit);
      seconds.push_back(r.seconds);
      ratios.push_back(static_cast<double>(r.size) / static_cast<double>(r.bound));
      worst = std::max(worst, r.size);
      const auto known = comb1x2::KnownCoverSize(c.triples, c.doubles, c.radius);
      reached += known && r.size <= known->columns;
    }
    std::printf(
        "%2d triples %2d doubles R=%d  %2u threads: median %8.3f s, median ratio %.3f, "
        "worst size %zu, known size reached %zu/%d\n",
        c.triples, c.doubles, c.radius, threads, Median(seconds), Median(ratios), worst, reached,
        runs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  bool long_cases = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--threads" && i + 1 < argc)
      threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    else if (argument == "--long")
      long_cases = true;
  }
  // clang-format off
  std::vector<Case> cases = {
      {5, 0, 1, 10, false}, {0, 9, 1, 10, false}, {6, 0, 1, 10, false},
      {13, 0, 1, 1, false}, {11, 0, 2, 1, false},
      {3, 4, 1, 10, true}, {4, 4, 1, 10, true}, {5, 3, 1, 10, true},
  };
  if (long_cases) {
    cases.push_back({7, 0, 1, 60, false});
    cases.push_back({0, 10, 1, 60, false});
  }
  // clang-format on
  std::printf("bench_reduce: %d runs, 1 and %u threads\n", runs, threads);
  for (const Case& c : cases) Measure(c, runs, threads);
}
