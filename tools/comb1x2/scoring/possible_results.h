#pragma once
// What the syndicate can still win while the matchday is being played: a winning column with
// some matches unknown ('?'), and for every way the unknown matches can end (a result) the
// columns of 15, 14, 13, 12, 11 and 10 hits. The walk reads the combination once and counts its
// columns by class (possible_classes.h); the transform (possible_transform.h) turns those counts
// into the counts of every result at once, however many matches are unknown.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comb1x2/combination/host_walk.h"
#include "comb1x2/scoring/possible_classes.h"
#include "screen/packed_column.h"

namespace comb1x2 {

// Up to this many unknown matches the command shows the prizes of every result by default.
inline constexpr int kMostUnknownForTable = 6;
inline constexpr int kPossibleCategories = 6;  // 15, 14, 13, 12, 11, 10 hits
inline constexpr std::array<int, kPossibleCategories> kCategoryHits = {15, 14, 13, 12, 11, 10};

struct PartialColumn {
  screen::PackedColumn known = 0;  // the unknown matches hold sign 1
  std::vector<int> unknown;        // match indexes 0-14, in match order
};
// 15 characters of 1, X, x, 2 and '?'. Refused with the reason in `why` (when given).
std::optional<PartialColumn> ParsePartialColumn(std::string_view text, std::string* why = nullptr);

// The results are numbered in sign order 1, X, 2 with the first unknown match changing slowest.
uint64_t ResultCount(const PartialColumn& partial);  // 3 to the number of unknown matches
screen::PackedColumn ResultColumn(const PartialColumn& partial, uint64_t result);
// Every result, in that order.
std::vector<screen::PackedColumn> Completions(const PartialColumn& partial);

using PossiblePrizes = std::array<uint32_t, kPossibleCategories>;  // index 0 is 15 hits

// The columns of every result, by category.
struct PossibleCount {
  PartialColumn partial;
  ClassRule rule;
  // Rows of rule.cells counters (the rows of the classes): those of the columns without errors
  // as counted, then for each error count 1-4 the columns with that many errors against each
  // result of the unknown matches 1-14.
  std::vector<uint32_t> counts;
  std::vector<uint32_t> without_errors;  // against each result of the unknown matches 1-14
};
// Tests the combination of `folder` and counts its columns on `threads` threads, then carries
// the counts over to the results. false with the reason of the walk's stop.
bool CountPossible(const std::filesystem::path& folder, unsigned threads,
                   const PartialColumn& partial, PossibleCount& count, WalkStop& stop);
// The same from the columns in memory (the tests' brute force compares with it).
PossibleCount CountPossibleColumns(const PartialColumn& partial, scrutiny::Bytes columns,
                                   unsigned threads);

PossiblePrizes PrizesOf(const PossibleCount& count, uint64_t result);

}  // namespace comb1x2
