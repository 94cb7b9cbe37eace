#pragma once
// Scoring columns against the winning column and tallying them by hits.
#include <array>
#include <cstdint>

#include "screen/packed_column.h"
#include "scrutiny/core/combination_format.h"
#include "scrutiny/core/mismatch_table.h"

namespace scrutiny {

inline constexpr int kPrizeCategories = 16;
inline constexpr int kAllFifteen = 15;
inline constexpr uint8_t kMostErrors = 14;

// PrizeCounters: index 0-13 the columns with that many hits among matches 1-14; 14 all of
// matches 1-14 right; 15 all fifteen right (also counted at 14). Plus the columns counted
// (excluded ones are not). All mod 2^32.
struct HitTally {
  std::array<uint32_t, kPrizeCategories> prizes{};
  uint32_t columns_counted = 0;
};

// Adds one tally to another (a file's to the walk's, a thread's to the total), mod 2^32.
constexpr void AddTally(HitTally& into, const HitTally& from) {
  for (int i = 0; i < kPrizeCategories; ++i) into.prizes[i] += from.prizes[i];
  into.columns_counted += from.columns_counted;
}

// Score every column of `columns` (whole columns only) and add them to the tally. With the
// standard table the bit computation stands in for the look-ups; it gives the same tally.
void ScoreColumns(const MismatchTable& table, screen::PackedColumn winning, Bytes columns,
                  HitTally& tally);

// The look-ups: four table entries a column. Pre: `table` passed CheckMismatchTable.
void ScoreWithTable(const MismatchTable& table, screen::PackedColumn winning, Bytes columns,
                    HitTally& tally);

// The winning column's fields as the look-ups index with them: mark bits cleared.
constexpr screen::PackedColumn WinningForCount(screen::PackedColumn winning) {
  return winning & ~screen::kExclusionMark;
}

}  // namespace scrutiny
