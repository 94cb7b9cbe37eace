#pragma once
// The columns that won: those of a column file with at least a given number of hits, found in the
// same pass as the count. With the standard table the count notes the few columns near the
// winning column as it scores them, and only those are scored again one by one, so that a
// scrutiny that finds few prizes costs hardly more.
#include <cstdint>
#include <vector>

#include "screen/packed_column.h"
#include "scrutiny/core/combination_format.h"
#include "scrutiny/core/hit_count.h"
#include "scrutiny/core/mismatch_table.h"

namespace comb1x2 {

inline constexpr int kFewestPrizedHits = 10;

struct PrizedHit {
  uint32_t index = 0;  // in the file, from 0
  uint8_t hits = 0;    // 0-14 among matches 1-14; 15 when all fifteen are right
};

// The hits of one column as the count scores it with this table. Pre: not excluded.
uint8_t HitsOf(const scrutiny::MismatchTable& table, screen::PackedColumn winning,
               screen::PackedColumn column);

// Scores the columns into the tally and appends every column (not excluded) with at least
// `min_hits` hits, in file order.
void ScoreAndFindPrized(const scrutiny::MismatchTable& table, screen::PackedColumn winning,
                        scrutiny::Bytes columns, int min_hits, scrutiny::HitTally& tally,
                        std::vector<PrizedHit>& found);

}  // namespace comb1x2
