#pragma once
// The neighbourhoods of a covering problem listed once, for a search to read instead of walking
// balls through the lookup tables at every step: per candidate the targets it covers, per target
// the candidates that cover it, and per candidate the candidates one sign away.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "comb1x2/generator/covering_problem.h"

namespace comb1x2 {

// Lists side by side: list i is items[start[i] .. start[i + 1]).
struct Lists {
  std::vector<uint64_t> start;
  std::vector<uint32_t> items;
  std::span<const uint32_t> operator[](size_t i) const {
    return {items.data() + start[i], items.data() + start[i + 1]};
  }
};

struct CoveringTables {
  Lists targets_of;     // per candidate
  Lists candidates_of;  // per target
  Lists adjacent;       // per candidate
};

// The entries the tables of the problem would hold.
uint64_t TableEntries(const CoveringProblem& problem);

// The tables, where they hold at most `most_entries`; none where they would be larger (the
// search then walks the balls).
std::optional<CoveringTables> MakeCoveringTables(const CoveringProblem& problem,
                                                 uint64_t most_entries);

}  // namespace comb1x2
