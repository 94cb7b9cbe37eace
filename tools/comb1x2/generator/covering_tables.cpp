#include "comb1x2/generator/covering_tables.h"

namespace comb1x2 {
namespace {

// The lists of every point of `from`: the ids that `at` gives for the points of its ball.
Lists ListBalls(const CoveringProblem& problem, const std::vector<Point>& from,
                const std::vector<uint32_t>& index_of, const std::vector<int32_t>& at, int radius,
                bool without_centre) {
  Lists lists;
  lists.start.reserve(from.size() + 1);
  lists.start.push_back(0);
  for (size_t id = 0; id < from.size(); ++id) {
    ForEachInBall(problem.space, from[id], index_of[id], radius, [&](Point point, uint32_t index) {
      if (at[index] == kNone || (without_centre && point == from[id])) return;
      lists.items.push_back(static_cast<uint32_t>(at[index]));
    });
    lists.start.push_back(lists.items.size());
  }
  return lists;
}

uint64_t BallEntries(const CoveringProblem& problem, const std::vector<Point>& from,
                     const std::vector<uint32_t>& index_of, const std::vector<int32_t>& at,
                     int radius) {
  uint64_t entries = 0;
  for (size_t id = 0; id < from.size(); ++id)
    ForEachInBall(problem.space, from[id], index_of[id], radius,
                  [&](Point, uint32_t index) { entries += at[index] != kNone; });
  return entries;
}

}  // namespace

uint64_t TableEntries(const CoveringProblem& problem) {
  // Every pair of a candidate and a target it covers is listed twice; the candidates one sign
  // apart are bounded by the signs each match has, without walking them.
  uint64_t neighbours = 0;
  for (const int match : problem.space.varying) neighbours += problem.space.sign_count[match] - 1u;
  return 2 * BallEntries(problem, problem.targets, problem.target_index, problem.candidate_at,
                         problem.radius) +
         problem.candidates.size() * neighbours;
}

std::optional<CoveringTables> MakeCoveringTables(const CoveringProblem& problem,
                                                 uint64_t most_entries) {
  if (TableEntries(problem) > most_entries) return std::nullopt;
  CoveringTables tables;
  tables.targets_of = ListBalls(problem, problem.candidates, problem.candidate_index,
                                problem.target_at, problem.radius, false);
  tables.candidates_of = ListBalls(problem, problem.targets, problem.target_index,
                                   problem.candidate_at, problem.radius, false);
  tables.adjacent = ListBalls(problem, problem.candidates, problem.candidate_index,
                              problem.candidate_at, 1, true);
  return tables;
}

}  // namespace comb1x2
