#pragma once
// What the syndicate can still win while the matchday is being played: a winning column with
// some matches unknown ('?'), and for every way the unknown matches can end the columns of 15,
// 14, 13, 12, 11 and 10 hits. All completions are counted in one pass over the columns: each
// column is reduced to its errors among the known matches and its signs in the unknown ones,
// and the completions are scored over those classes afterwards.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "screen/packed_column.h"
#include "scrutiny/core/combination_format.h"
#include "scrutiny/core/mismatch_table.h"

namespace comb1x2 {

inline constexpr int kMostUnknownMatches = 6;
inline constexpr int kPossibleCategories = 6;  // 15, 14, 13, 12, 11, 10 hits

struct PartialColumn {
  screen::PackedColumn known = 0;  // the unknown matches hold sign 1
  std::vector<int> unknown;        // match indexes 0-14, in match order
};
// 15 characters of 1, X, x, 2 and '?', at most six '?'.
std::optional<PartialColumn> ParsePartialColumn(std::string_view text);

// Every completion, in sign order 1, X, 2 with the first unknown match changing slowest.
std::vector<screen::PackedColumn> Completions(const PartialColumn& partial);

using PossiblePrizes = std::array<uint32_t, kPossibleCategories>;  // index 0 is 15 hits

// The classes of columns met so far. Scoring by classes needs the standard table; with another
// table every completion is counted with the table itself.
struct PossibleCount {
  PartialColumn partial;
  scrutiny::MismatchTable table;
  std::vector<screen::PackedColumn> completions;
  std::vector<uint64_t> classes;  // standard table: (errors, fifteenth right, signs) -> columns
  std::vector<PossiblePrizes> by_table;  // another table: the prizes of each completion
};
PossibleCount StartPossibleCount(const PartialColumn& partial,
                                 const scrutiny::MismatchTable& table);
void AddPossibleColumns(PossibleCount& count, scrutiny::Bytes columns);
// Adds the columns `from` has met to `into` (both started from the same partial column and table).
void MergePossibleCount(PossibleCount& into, const PossibleCount& from);
// The prizes of each completion, in the order of Completions.
std::vector<PossiblePrizes> PossiblePrizesOf(const PossibleCount& count);

}  // namespace comb1x2
