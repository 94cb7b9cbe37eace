#include "comb1x2/generator/covering_problem.h"

#include <algorithm>

namespace comb1x2 {
namespace {

void SortDistinct(std::vector<Point>& points) {
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
}

void Place(const PointSpace& space, const std::vector<Point>& points,
           std::vector<uint32_t>& index_of, std::vector<int32_t>& at) {
  at.assign(space.size, kNone);
  index_of.resize(points.size());
  for (size_t id = 0; id < points.size(); ++id) {
    index_of[id] = IndexOf(space, points[id]);
    at[index_of[id]] = static_cast<int32_t>(id);
  }
}

}  // namespace

CoveringProblem MakeCoveringProblem(std::vector<Point> targets, std::vector<Point> candidates,
                                    int radius) {
  CoveringProblem problem;
  SortDistinct(targets);
  SortDistinct(candidates);
  problem.space = SpaceOf(candidates);
  problem.targets = std::move(targets);
  problem.candidates = std::move(candidates);
  problem.radius = radius;
  Place(problem.space, problem.targets, problem.target_index, problem.target_at);
  Place(problem.space, problem.candidates, problem.candidate_index, problem.candidate_at);
  return problem;
}

uint32_t MostCoveredByOne(const CoveringProblem& problem) {
  uint32_t most = 0;
  for (size_t id = 0; id < problem.candidates.size(); ++id) {
    uint32_t covered = 0;
    ForEachInBall(
        problem.space, problem.candidates[id], problem.candidate_index[id], problem.radius,
        [&](Point, uint32_t index) { covered += problem.target_at[index] != kNone ? 1 : 0; });
    most = std::max(most, covered);
  }
  return most;
}

uint64_t SphereCoveringBound(const CoveringProblem& problem) {
  const uint64_t most = MostCoveredByOne(problem);
  if (most == 0) return 0;
  return (problem.targets.size() + most - 1) / most;
}

namespace {

// How many points of all 3^14 lie within the radius of one.
uint64_t FullBallSize(int radius) {
  uint64_t size = 0, choose = 1, signs = 1;
  for (int k = 0; k <= radius && k <= kScoredMatches; ++k) {
    size += choose * signs;
    choose = choose * static_cast<uint64_t>(kScoredMatches - k) / static_cast<uint64_t>(k + 1);
    signs *= 2;
  }
  return size;
}

// Whether a point of the sorted list lies within the radius of `point`, changing matches from
// `first` on: every sign of all 3^14, whatever the kept points hold.
bool NearOneOf(const std::vector<Point>& sorted, Point point, int first, int radius) {
  if (std::binary_search(sorted.begin(), sorted.end(), point)) return true;
  if (radius == 0) return false;
  for (int match = first; match < kScoredMatches; ++match) {
    const int shift = 2 * match;
    const Point own = (point >> shift) & 3u;
    for (Point code = 0; code < 3; ++code)
      if (code != own && NearOneOf(sorted, (point & ~(Point{3} << shift)) | (code << shift),
                                   match + 1, radius - 1))
        return true;
  }
  return false;
}

}  // namespace

bool Covers(const std::vector<Point>& targets, const std::vector<Point>& kept, int radius) {
  // The balls around the targets where they are smaller than the list of kept points.
  if (FullBallSize(radius) * 16 < kept.size()) {
    std::vector<Point> sorted = kept;
    std::sort(sorted.begin(), sorted.end());
    return std::all_of(targets.begin(), targets.end(),
                       [&](Point target) { return NearOneOf(sorted, target, 0, radius); });
  }
  return std::all_of(targets.begin(), targets.end(), [&](Point target) {
    return std::any_of(kept.begin(), kept.end(),
                       [&](Point point) { return Distance(target, point) <= radius; });
  });
}

}  // namespace comb1x2
