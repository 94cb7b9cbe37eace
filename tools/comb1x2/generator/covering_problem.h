#pragma once
// A covering problem: a set of target points, the candidate points a cover may keep, and a
// radius. A cover is a set of kept candidates such that every target lies within the radius of
// one of them. The lookup tables give the dense id of a target or a candidate by its index in the
// space, so that the search can walk a ball and find what lies in it.
#include <cstdint>
#include <vector>

#include "comb1x2/generator/point_space.h"

namespace comb1x2 {

inline constexpr int32_t kNone = -1;

struct CoveringProblem {
  PointSpace space;
  std::vector<Point> targets;             // distinct, in increasing order
  std::vector<Point> candidates;          // distinct, in increasing order
  std::vector<uint32_t> target_index;     // each target's index in the space
  std::vector<uint32_t> candidate_index;  // each candidate's
  std::vector<int32_t> target_at;         // by index in the space: the target there, or kNone
  std::vector<int32_t> candidate_at;      // the candidate there, or kNone
  int radius = 0;
};

// Pre: every target is a candidate too (so that a cover exists); radius 0 to 14.
// Repeated points are taken once.
CoveringProblem MakeCoveringProblem(std::vector<Point> targets, std::vector<Point> candidates,
                                    int radius);

// The most targets one candidate covers.
uint32_t MostCoveredByOne(const CoveringProblem& problem);

// The sphere-covering bound: no cover is smaller than the targets over the most one candidate
// covers, rounded up.
uint64_t SphereCoveringBound(const CoveringProblem& problem);

// Whether every target lies within the radius of one of the kept points, looked up afresh from
// the points alone (not from a search's counts). A kept point outside the space fails.
bool Covers(const CoveringProblem& problem, const std::vector<Point>& kept);

}  // namespace comb1x2
