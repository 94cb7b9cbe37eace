// The organiser's generator on the whole 3^15 (14,348,907 columns):
//   - develop under five conditions (signs 1=4-8, variants 4-9, interruptions 5-11, run *<=4,
//     hits 1X21X21X21X21X2=6-11), on one thread and on every processor, against its floor: the
//     same search with no condition, which lists every column;
//   - the counts of its report (what each condition removed).
//
//   bench_develop [--runs N] [--threads T]
//
// Prints the median of N runs of each, side by side in one run, and the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comb1x2/generator/conditions.h"
#include "comb1x2/generator/development_search.h"
#include "comb1x2/generator/forecast.h"

namespace {

using Clock = std::chrono::steady_clock;

double MedianMilliseconds(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

comb1x2::Conditions FiveConditions() {
  std::istringstream in(
      "signs 1=4-8\nvariants 4-9\ninterruptions 5-11\nrun *<=4\nhits 1X21X21X21X21X2=6-11\n");
  comb1x2::Conditions conditions;
  comb1x2::ConditionError error;
  if (!comb1x2::ParseConditionsFile(in, conditions, error)) std::exit(1);
  return conditions;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 11;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--threads") == 0)
      threads = static_cast<unsigned>(std::max(1, std::atoi(argv[i + 1])));
  }
  const comb1x2::Forecast all = comb1x2::AllTriples();
  const comb1x2::Conditions five = FiveConditions();
  const comb1x2::Conditions none;
  size_t kept = 0, listed = 0;
  std::printf("develop of 3^15, %d runs, %u threads (medians)\n", runs, threads);
  for (const unsigned t : {1u, threads}) {
    const double floor =
        MedianMilliseconds(runs, [&] { listed = comb1x2::KeptColumns(all, none, t).size(); });
    const double five_ms =
        MedianMilliseconds(runs, [&] { kept = comb1x2::KeptColumns(all, five, t).size(); });
    const double report_ms =
        MedianMilliseconds(runs, [&] { comb1x2::CountRemovals(all, five, kept, t); });
    std::printf(
        "  %2u thread(s): floor (no condition, %zu columns) %8.2f ms; five conditions "
        "(%zu kept) %8.2f ms (%.2f x floor); report counts %8.2f ms\n",
        t, listed, floor, kept, five_ms, five_ms / floor, report_ms);
  }
  return 0;
}
