// Quick trial.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "comb1x2/generator/parallel_search.h"

using namespace comb1x2;

std::vector<Point> Product(int triples, int doubles) {
  std::vector<Point> points{0};
  for (int m = 0; m < triples + doubles; ++m) {
    std::vector<Point> next;
    const int signs = m < triples ? 3 : 2;
    for (Point p : points)
      for (int s = 0; s < signs; ++s) next.push_back(p | (Point(s) << (2 * m)));
    points.swap(next);
  }
  return points;
}

int main(int argc, char** argv) {
  int t = std::atoi(argv[1]), d = std::atoi(argv[2]);
  size_t goal = std::atoi(argv[3]);
  unsigned threads = std::atoi(argv[4]);
  uint64_t seed = argc > 5 ? std::atoll(argv[5]) : 1;
  auto pts = Product(t, d);
  auto start = std::chrono::steady_clock::now();
  CoveringProblem problem = MakeCoveringProblem(pts, pts, 1);
  ParallelSearch search;
  search.threads = threads;
  search.seed = seed;
  search.goal = goal;
  search.time = std::chrono::milliseconds(
      std::getenv("SECS") ? 1000 * std::atoi(std::getenv("SECS")) : 60000);
  ParallelResult r = SearchInParallel(problem, search);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<Point> kept;
  for (auto id : r.kept) kept.push_back(problem.candidates[id]);
  std::printf("t=%d d=%d size=%zu bound=%llu %.3fs steps=%llu restarts=%u winner=%u covers=%d\n", t,
              d, kept.size(), (unsigned long long)SphereCoveringBound(problem), s,
              (unsigned long long)r.steps, r.restarts, r.winner, Covers(problem.targets, kept, 1));
}
