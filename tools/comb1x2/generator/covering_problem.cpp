/*
 * Turns two point lists into a covering problem with lookups both ways between a point's id and
 * its index in the space, then measures it. An id is a position in the sorted, distinct list. The
 * bound and the cover check both walk the ball around each target and read what lies at each
 * index, so their cost follows the targets, not the candidates.
 */
#include "comb1x2/generator/covering_problem.h"

#include <algorithm>

namespace comb1x2 {
namespace {

void SortDistinct(std::vector<Point>& points) {
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
}

// Needs distinct points that all lie in the space: of two equal ones, the later id would overwrite
// the earlier in `at`.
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
  // The space comes from the candidates alone, hence the rule that targets be among them; it must
  // be built before the move below empties the list.
  problem.space = SpaceOf(candidates);
  problem.targets = std::move(targets);
  problem.candidates = std::move(candidates);
  problem.radius = radius;
  Place(problem.space, problem.targets, problem.target_index, problem.target_at);
  Place(problem.space, problem.candidates, problem.candidate_index, problem.candidate_at);
  return problem;
}

uint32_t MostCoveredByOne(const CoveringProblem& problem) {
  // Counted from the targets' side: the candidates far from every target (a forecast's
  // development around a small set) are never walked.
  std::vector<uint32_t> covered(problem.candidates.size(), 0);
  uint32_t most = 0;
  for (size_t id = 0; id < problem.targets.size(); ++id)
    ForEachInBall(problem.space, problem.targets[id], problem.target_index[id], problem.radius,
                  [&](Point, uint32_t index) {
                    const int32_t candidate = problem.candidate_at[index];
                    // Distance is symmetric, so a candidate in a target's ball covers that target,
                    // and its tally ends as the number of targets it covers.
                    if (candidate != kNone) most = std::max(most, ++covered[candidate]);
                  });
  return most;
}

uint64_t SphereCoveringBound(const CoveringProblem& problem) {
  const uint64_t most = MostCoveredByOne(problem);
  // Without targets nothing is covered, and the division below would be by zero.
  if (most == 0) return 0;
  // Rounds up: 10 targets at most 4 to a candidate give 13 / 4 = 3.
  return (problem.targets.size() + most - 1) / most;
}

bool Covers(const CoveringProblem& problem, const std::vector<Point>& kept) {
  std::vector<bool> held(problem.space.size, false);
  for (const Point point : kept) {
    // A point with a sign the space lacks is no candidate, and covers nothing counted here.
    for (int match = 0; match < kScoredMatches; ++match)
      if (problem.space.place[match][(point >> (2 * match)) & 3u] < 0) return false;
    held[IndexOf(problem.space, point)] = true;
  }
  for (size_t t = 0; t < problem.targets.size(); ++t) {
    bool near = false;
    ForEachInBall(problem.space, problem.targets[t], problem.target_index[t], problem.radius,
                  [&](Point, uint32_t index) { near = near || held[index]; });
    if (!near) return false;
  }
  // Reached with no targets too, even when nothing is kept.
  return true;
}

}  // namespace comb1x2
