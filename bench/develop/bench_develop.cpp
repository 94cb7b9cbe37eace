// The organiser's generator on the whole 3^15 (14,348,907 columns):
//   - develop under five conditions (signs 1=4-8, variants 4-9, interruptions 5-11, run *<=4,
//     hits 1X21X21X21X21X2=6-11), on one thread and on every processor, against its floor: the
//     same search with no condition, which lists every column;
//   - the counts of its report (what each condition removed);
//   - guarantee's search over the 3^15 results for the largest combination (16,320,000 random
//     columns) and for a sparse one (500 columns), against its floor: marking the columns alone.
//
//   bench_develop [--runs N] [--threads T]
//
// Prints the median of N runs of each, side by side in one run, and the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comb1x2/generator/conditions.h"
#include "comb1x2/generator/development_search.h"
#include "comb1x2/generator/forecast.h"
#include "comb1x2/generator/guarantee_search.h"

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

std::vector<screen::PackedColumn> RandomColumns(size_t count) {
  std::mt19937 random(1998);
  std::vector<screen::PackedColumn> columns(count);
  for (screen::PackedColumn& column : columns)
    for (int m = 0; m < screen::kMatches; ++m)
      column = screen::WithSign(column, m, static_cast<screen::SignCode>(random() % 3));
  return columns;
}

void BenchGuarantee(int runs, unsigned threads) {
  const comb1x2::Forecast all = comb1x2::AllTriples();
  for (const size_t size : {size_t{16320000}, size_t{500}}) {
    const std::vector<screen::PackedColumn> columns = RandomColumns(size);
    int worst = -1;
    for (const unsigned t : {1u, threads}) {
      const double floor = MedianMilliseconds(runs, [&] {
        comb1x2::Coverage coverage;
        comb1x2::AddColumns(coverage, columns);
      });
      const double whole = MedianMilliseconds(runs, [&] {
        comb1x2::Coverage coverage;
        comb1x2::AddColumns(coverage, columns);
        comb1x2::MeasureDistances(coverage, t);
        worst = comb1x2::CountGuarantee(coverage, all, {}, 0, t).worst;
      });
      comb1x2::Coverage measured;
      comb1x2::AddColumns(measured, columns);
      const double distances =
          MedianMilliseconds(runs, [&] { comb1x2::MeasureDistances(measured, t); });
      const double counts = MedianMilliseconds(
          runs, [&] { worst = comb1x2::CountGuarantee(measured, all, {}, 0, t).worst; });
      std::printf(
          "  guarantee of %zu columns over 3^15, %2u thread(s): floor (marking the "
          "columns) %8.2f ms; marking, distances and counts %8.2f ms (%.2f x floor; "
          "distances %.2f ms, counts %.2f ms), guarantee %d\n",
          size, t, floor, whole, whole / floor, distances, counts, worst);
    }
  }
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
  BenchGuarantee(runs, threads);
  return 0;
}
