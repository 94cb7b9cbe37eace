#pragma once
// What the members ask of the possible prizes, for each category 15 down to 10: in how many
// results at least one column reaches it, the most columns it can have and the first result
// (in the order of the results) that gives that many, and how many columns it has on average
// over the results, each weighed by how likely it is.
#include <array>
#include <cstdint>

#include "comb1x2/scoring/possible_odds.h"
#include "comb1x2/scoring/possible_results.h"

namespace comb1x2 {

struct CategorySummary {
  uint64_t results_reached = 0;  // results with at least one column in the category
  uint32_t most_columns = 0;
  uint64_t most_result = 0;  // the first result with most_columns (0 when it is 0)
  double average_columns = 0;
};
struct PossibleSummary {
  uint64_t results = 0;
  std::array<CategorySummary, kPossibleCategories> categories;  // 15 hits first
};

// With `odds` empty each sign equally likely (the averages then exact to the last bit: a sum of
// whole numbers divided once). The same whatever `threads`.
PossibleSummary SummarisePossible(const PossibleCount& count, const SignOdds* odds,
                                  unsigned threads);

}  // namespace comb1x2
