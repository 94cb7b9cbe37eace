#pragma once
// The columns of a development that the conditions keep, found depth-first over the matches:
// a branch is dropped as soon as some must-hold condition, or more than its tolerance in a group,
// can no longer pass whatever the later matches hold, and taken whole as soon as every one is
// sure to pass. The branches under the first matches are shared out among threads.
#include <cstdint>
#include <vector>

#include "comb1x2/generator/conditions.h"
#include "comb1x2/generator/forecast.h"
#include "screen/packed_column.h"

namespace comb1x2 {

// In the development's order (match 1 varies slowest, each match's signs go 1, X, 2).
std::vector<screen::PackedColumn> KeptColumns(const Forecast& forecast,
                                              const Conditions& conditions, unsigned threads);

// How many columns of the development the conditions keep, without listing them.
uint64_t CountKept(const Forecast& forecast, const Conditions& conditions, unsigned threads);

// What the conditions did to the development: each removed column counted once, under the first
// must-hold condition it fails, else under the first group that refuses it.
struct DevelopmentCount {
  uint64_t development = 0;
  uint64_t kept = 0;
  std::vector<uint64_t> removed_by_must;   // one per must-hold condition
  std::vector<uint64_t> removed_by_group;  // one per group
};
// `kept` is the count KeptColumns gave, not counted again.
DevelopmentCount CountRemovals(const Forecast& forecast, const Conditions& conditions,
                               uint64_t kept, unsigned threads);

}  // namespace comb1x2
