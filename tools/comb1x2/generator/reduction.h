#pragma once
// A reduction: from a set of columns, a smaller set of columns such that every column of the set
// lies within `radius` signs (over matches 1-14) of one kept, so that when the results are a
// column of the set a kept column has at least 14 - radius hits. The kept columns are columns of
// the set, or with a forecast any column of its development. A kept column keeps its match-15
// sign: a column of the set keeps its own; one of the development alone takes the sign of a set
// column that agrees with it in matches 1-14, else the first sign the forecast allows there.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comb1x2/generator/forecast.h"
#include "comb1x2/generator/known_sizes.h"
#include "comb1x2/generator/parallel_search.h"
#include "screen/packed_column.h"

namespace comb1x2 {

struct ReductionRequest {
  std::vector<screen::PackedColumn> set;  // without excluded columns
  std::optional<Forecast> from;
  int radius = 1;
  ParallelSearch search;  // its goal is set by the reduction
};

struct Reduction {
  std::vector<screen::PackedColumn> kept;  // in the order of their text
  uint64_t set_columns = 0;
  uint64_t distinct = 0;           // distinct over matches 1-14
  uint64_t bound = 0;              // the sphere-covering bound
  std::optional<KnownSize> known;  // for a pure forecast
  std::string method;              // how the kept columns were found
  uint64_t steps = 0;
};

// The hits a kept column guarantees in matches 1-14.
constexpr int GuaranteedHits(int radius) { return radius >= 14 ? 0 : 14 - radius; }

// false with the refusal (a column outside the forecast, an empty set).
bool Reduce(const ReductionRequest& request, Reduction& reduction, std::string& refusal);

}  // namespace comb1x2
