#include "comb1x2/generator/covering_search.h"

#include <algorithm>
#include <climits>
#include <queue>
#include <random>

namespace comb1x2 {
namespace {

// How often the clock and the stop word are looked at, in steps and in greedy picks.
constexpr uint64_t kStepsBetweenClockReads = 256;
constexpr uint64_t kPicksBetweenClockReads = 4096;
constexpr size_t kDropSample = 1024;

bool TimeIsUp(const SearchSettings& settings);

struct Search {
  const CoveringProblem& problem;
  const CoveringTables* tables;  // none: the balls are walked
  std::mt19937_64 random;
  std::vector<uint32_t> cover;      // per target: kept candidates within the radius
  std::vector<uint32_t> uncovered;  // the targets with cover 0, in any order
  std::vector<int32_t> uncovered_at;
  std::vector<uint32_t> kept;  // in any order
  std::vector<int32_t> kept_at;
  std::vector<uint64_t> tabu_until;  // per candidate: the step it may come back at
  std::vector<uint64_t> held_until;  // per candidate: the step it may leave at
  // Per target: grows by one for every step it stays uncovered, so that the search comes to
  // prefer the targets it keeps leaving out and does not circle on a plateau.
  std::vector<int64_t> weight;
  uint64_t step = 0;

  Search(const CoveringProblem& p, const CoveringTables* t, uint64_t seed)
      : problem(p), tables(t), random(seed) {
    Clear();
  }

  uint64_t Below(uint64_t n) { return random() % n; }

  void Clear() {
    const size_t targets = problem.targets.size();
    cover.assign(targets, 0);
    uncovered.resize(targets);
    uncovered_at.resize(targets);
    for (uint32_t t = 0; t < targets; ++t) {
      uncovered[t] = t;
      uncovered_at[t] = static_cast<int32_t>(t);
    }
    kept.clear();
    kept_at.assign(problem.candidates.size(), kNone);
    tabu_until.assign(problem.candidates.size(), 0);
    held_until.assign(problem.candidates.size(), 0);
    weight.assign(targets, 1);
  }

  // visit(target, its point) for every target the candidate covers.
  template <typename Visit>
  void ForEachTargetNear(uint32_t candidate, Visit&& visit) const {
    if (tables != nullptr) {
      for (const uint32_t target : tables->targets_of[candidate])
        visit(target, problem.targets[target]);
      return;
    }
    ForEachInBall(problem.space, problem.candidates[candidate], problem.candidate_index[candidate],
                  problem.radius, [&](Point point, uint32_t index) {
                    const int32_t target = problem.target_at[index];
                    if (target != kNone) visit(static_cast<uint32_t>(target), point);
                  });
  }

  // visit(candidate) for every candidate that covers the target.
  template <typename Visit>
  void ForEachCandidateNear(uint32_t target, Visit&& visit) const {
    if (tables != nullptr) {
      for (const uint32_t candidate : tables->candidates_of[target]) visit(candidate);
      return;
    }
    ForEachInBall(problem.space, problem.targets[target], problem.target_index[target],
                  problem.radius, [&](Point, uint32_t index) {
                    const int32_t candidate = problem.candidate_at[index];
                    if (candidate != kNone) visit(static_cast<uint32_t>(candidate));
                  });
  }

  // visit(other) for every candidate one sign away from the candidate.
  template <typename Visit>
  void ForEachAdjacent(uint32_t candidate, Visit&& visit) const {
    if (tables != nullptr) {
      for (const uint32_t other : tables->adjacent[candidate]) visit(other);
      return;
    }
    const Point centre = problem.candidates[candidate];
    ForEachInBall(problem.space, centre, problem.candidate_index[candidate], 1,
                  [&](Point point, uint32_t index) {
                    const int32_t other = problem.candidate_at[index];
                    if (other != kNone && point != centre) visit(static_cast<uint32_t>(other));
                  });
  }

  void Keep(uint32_t candidate) {
    kept_at[candidate] = static_cast<int32_t>(kept.size());
    kept.push_back(candidate);
    ForEachTargetNear(candidate, [&](uint32_t target, Point) {
      if (cover[target]++ != 0) return;
      const int32_t at = uncovered_at[target];
      uncovered[at] = uncovered.back();
      uncovered_at[uncovered[at]] = at;
      uncovered.pop_back();
      uncovered_at[target] = kNone;
    });
  }

  void Drop(uint32_t candidate) {
    const int32_t at = kept_at[candidate];
    kept[at] = kept.back();
    kept_at[kept[at]] = at;
    kept.pop_back();
    kept_at[candidate] = kNone;
    ForEachTargetNear(candidate, [&](uint32_t target, Point) {
      if (--cover[target] != 0) return;
      uncovered_at[target] = static_cast<int32_t>(uncovered.size());
      uncovered.push_back(target);
    });
  }

  // The targets only this kept candidate covers.
  uint32_t CoveredOnlyBy(uint32_t candidate) const {
    uint32_t only = 0;
    ForEachTargetNear(candidate, [&](uint32_t target, Point) { only += cover[target] == 1; });
    return only;
  }

  // What replacing `out` by `in` does: how many more targets are uncovered (negative: fewer), and
  // by how much more weight.
  struct Change {
    int count = 0;
    int64_t weight = 0;
  };
  // The uncovered targets `in` would cover. They lie outside the ball of any kept candidate, so
  // this part of a change is the same whichever kept candidate gives way.
  Change GainOf(uint32_t in) const {
    Change gain;
    ForEachTargetNear(in, [&](uint32_t target, Point) {
      if (cover[target] != 0) return;
      --gain.count;
      gain.weight -= weight[target];
    });
    return gain;
  }
  // The targets only `out` covers that `in` would not.
  Change LossOf(uint32_t out, uint32_t in) const {
    const Point in_point = problem.candidates[in];
    const int radius = problem.radius;
    Change loss;
    // Without branches: which targets count is as good as random to the processor.
    ForEachTargetNear(out, [&](uint32_t target, Point point) {
      const int lost = int{cover[target] == 1} & int{Distance(point, in_point) > radius};
      loss.count += lost;
      loss.weight += weight[target] & -static_cast<int64_t>(lost);
    });
    return loss;
  }

  // Returns false, the cover unfinished, when `settings` say the time is up.
  bool Greedy(const SearchSettings* settings = nullptr) {
    struct Entry {
      uint32_t gain;
      uint32_t tie;
      uint32_t candidate;
      bool operator<(const Entry& other) const {
        return gain != other.gain ? gain < other.gain : tie < other.tie;
      }
    };
    const auto gain_of = [&](uint32_t candidate) {
      uint32_t gain = 0;
      ForEachTargetNear(candidate, [&](uint32_t target, Point) { gain += cover[target] == 0; });
      return gain;
    };
    // Only candidates near an uncovered target can gain anything.
    std::vector<bool> listed(problem.candidates.size(), false);
    std::vector<Entry> entries;
    for (const uint32_t target : uncovered)
      ForEachCandidateNear(target, [&](uint32_t c) {
        if (listed[c] || kept_at[c] != kNone) return;
        listed[c] = true;
        entries.push_back({gain_of(c), 0, c});
      });
    // The ties are drawn in candidate order, so that the start does not depend on the order in
    // which the targets were left uncovered.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.candidate < b.candidate; });
    for (Entry& entry : entries) entry.tie = static_cast<uint32_t>(random());
    std::priority_queue<Entry> queue(std::less<Entry>(), std::move(entries));
    // Gains only fall as candidates are kept, so a top whose gain still holds is the best.
    for (uint64_t picks = 1; !uncovered.empty() && !queue.empty(); ++picks) {
      if (settings != nullptr && picks % kPicksBetweenClockReads == 0 && TimeIsUp(*settings))
        return false;
      Entry top = queue.top();
      queue.pop();
      const uint32_t gain = gain_of(top.candidate);
      if (gain == 0) continue;
      if (gain == top.gain) {
        Keep(top.candidate);
      } else {
        top.gain = gain;
        queue.push(top);
      }
    }
    return true;
  }

  // Drops the kept candidate whose going uncovers fewest targets.
  // Among many kept candidates, a sample of kDropSample stands for them all.
  void DropLeastNeeded() {
    uint32_t least = UINT32_MAX, chosen = 0, ties = 0;
    const bool sampled = kept.size() > kDropSample;
    for (size_t i = 0; i < (sampled ? kDropSample : kept.size()); ++i) {
      const uint32_t candidate = kept[sampled ? Below(kept.size()) : i];
      const uint32_t only = CoveredOnlyBy(candidate);
      if (only < least) {
        least = only;
        chosen = candidate;
        ties = 1;
      } else if (only == least && Below(++ties) == 0) {
        chosen = candidate;
      }
    }
    Drop(chosen);
  }

  // One tabu step; `best_uncovered` is the fewest uncovered targets seen at this size.
  void Step(size_t best_uncovered) {
    const uint32_t target = uncovered[Below(uncovered.size())];
    int64_t best = INT64_MAX;
    uint32_t out = 0, in = 0, ties = 0;
    ForEachCandidateNear(target, [&](uint32_t incoming) {
      if (kept_at[incoming] != kNone) return;
      const bool tabu = tabu_until[incoming] > step;
      const Change gain = GainOf(incoming);
      ForEachAdjacent(incoming, [&](uint32_t outgoing) {
        if (kept_at[outgoing] == kNone || held_until[outgoing] > step) return;
        Change change = LossOf(outgoing, incoming);
        change.count += gain.count;
        change.weight += gain.weight;
        const bool aspired = static_cast<int64_t>(uncovered.size()) + change.count <
                             static_cast<int64_t>(best_uncovered);
        if (tabu && !aspired) return;
        if (change.weight < best) {
          best = change.weight;
          ties = 1;
        } else if (change.weight > best || Below(++ties) != 0) {
          return;
        }
        out = outgoing;
        in = incoming;
      });
    });
    if (best == INT64_MAX) {
      // No kept candidate lies one sign from one that covers the target: a kept candidate at
      // random gives way to the target itself (a target is always a candidate).
      out = kept[Below(kept.size())];
      in = static_cast<uint32_t>(problem.candidate_at[problem.target_index[target]]);
    }
    Drop(out);
    Keep(in);
    tabu_until[out] = step + 1 + tabu_tenure;
    if (hold != 0) held_until[in] = step + 1 + hold;
    for (const uint32_t left_out : uncovered) ++weight[left_out];
  }

  uint32_t tabu_tenure = 0;
  uint32_t hold = 0;
};

bool TimeIsUp(const SearchSettings& settings) {
  if (settings.stop != nullptr && settings.stop->load(std::memory_order_relaxed)) return true;
  return std::chrono::steady_clock::now() >= settings.deadline;
}

std::vector<uint32_t> Sorted(std::vector<uint32_t> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

std::vector<uint32_t> GreedyCover(const CoveringProblem& problem, uint64_t seed) {
  Search search(problem, nullptr, seed);
  search.Greedy();
  return Sorted(search.kept);
}

SearchResult SearchCover(const CoveringProblem& problem, const CoveringTables* tables,
                         const SearchSettings& settings) {
  SearchResult result;
  if (problem.targets.empty()) return result;
  Search search(problem, tables, settings.seed);
  search.tabu_tenure = settings.tenure;
  search.hold = settings.hold;
  if (!search.Greedy(&settings)) {
    // No time for a greedy cover: every target kept is one.
    for (uint32_t target = 0; target < problem.targets.size(); ++target)
      result.kept.push_back(
          static_cast<uint32_t>(problem.candidate_at[problem.target_index[target]]));
    result.kept = Sorted(std::move(result.kept));
    return result;
  }
  result.kept = Sorted(search.kept);
  const size_t goal = std::max<size_t>(settings.goal, 1);
  if (problem.radius == 0) return result;  // every target must be kept
  size_t best_uncovered = 0;
  uint64_t last_better = 0;
  while (true) {
    if (search.uncovered.empty()) {
      // A cover: the best if it is smaller; then one fewer is tried, from this one.
      if (search.kept.size() < result.kept.size()) result.kept = Sorted(search.kept);
      if (result.kept.size() <= goal || TimeIsUp(settings)) break;
      search.DropLeastNeeded();
      best_uncovered = search.uncovered.size();
      last_better = search.step;
      continue;
    }
    if (settings.steps != 0 && search.step >= settings.steps) break;
    if (search.step % kStepsBetweenClockReads == 0 && TimeIsUp(settings)) break;
    search.Step(best_uncovered);
    ++search.step;
    if (search.uncovered.size() < best_uncovered) {
      best_uncovered = search.uncovered.size();
      last_better = search.step;
    } else if (search.step - last_better > settings.stall_limit) {
      // Stalled: a fresh greedy cover, from which the search goes down again.
      search.Clear();
      if (!search.Greedy(&settings)) break;
      ++result.restarts;
    }
  }
  result.steps = search.step;
  return result;
}

}  // namespace comb1x2
