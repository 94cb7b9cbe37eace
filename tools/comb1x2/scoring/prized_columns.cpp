/*
 * Scores a column file against one winning column and lists the columns with enough hits. The bulk
 * count fills the tally. The listing then comes from candidates that KeepIfPrized scores again
 * through HitsOf, so both ways through ScoreAndFindPrized apply the same final test.
 */
#include "comb1x2/scoring/prized_columns.h"

#include <algorithm>

#include "scrutiny/core/fast_scoring.h"

namespace comb1x2 {
namespace {

void KeepIfPrized(const scrutiny::MismatchTable& table, screen::PackedColumn winning,
                  scrutiny::Bytes columns, uint32_t index, int min_hits,
                  std::vector<PrizedHit>& found) {
  const screen::PackedColumn column = screen::ColumnFromBytes(columns.data() + 4 * index);
  // HitsOf requires a column that is not excluded, so this test has to come first.
  if (screen::IsExcluded(column)) return;
  const uint8_t hits = HitsOf(table, winning, column);
  if (hits >= min_hits) found.push_back({index, hits});
}

}  // namespace

uint8_t HitsOf(const scrutiny::MismatchTable& table, screen::PackedColumn winning,
               screen::PackedColumn column) {
  // The four look-ups of the count, for one column.
  const uint32_t w = scrutiny::WinningForCount(winning);
  const uint8_t* t = table.entries;
  // Each look-up pairs a winning byte (the row of 256) with the same byte of the column. The last
  // takes only four bits, which leaves match 15 out of the sum.
  const uint32_t errors = t[256 * (w & 0xFF) + (column & 0xFF)] +
                          t[256 * ((w >> 8) & 0xFF) + ((column >> 8) & 0xFF)] +
                          t[256 * ((w >> 16) & 0xFF) + ((column >> 16) & 0xFF)] +
                          t[256 * ((w >> 24) & 0x0F) + ((column >> 24) & 0x0F)];
  const bool match15_right = ((w ^ column) & screen::kMatch15Field) == 0;
  // Match 15 counts only on top of fourteen right: one error gives 13 whether or not match 15 is
  // right.
  if (errors == 0 && match15_right) return scrutiny::kAllFifteen;
  return static_cast<uint8_t>(scrutiny::kMostErrors - errors);
}

void ScoreAndFindPrized(const scrutiny::MismatchTable& table, screen::PackedColumn winning,
                        scrutiny::Bytes columns, int min_hits, scrutiny::HitTally& tally,
                        std::vector<PrizedHit>& found) {
  const uint32_t count = static_cast<uint32_t>(columns.size() / scrutiny::kColumnBytes);
  if (!table.standard) {
    scrutiny::ScoreWithTable(table, winning, columns, tally);
    for (uint32_t i = 0; i < count; ++i) KeepIfPrized(table, winning, columns, i, min_hits, found);
    return;
  }
  std::vector<uint32_t> near;
  // A column with 15 hits has no errors among matches 1-14, just like one with 14, so both
  // thresholds note the same columns and KeepIfPrized separates them. A threshold of 10 notes up
  // to 4 errors.
  const uint32_t most_errors = scrutiny::kMostErrors - std::min(min_hits, 14);
  scrutiny::ScoreByBitsNotingNear(winning, columns, tally, {most_errors, &near});
  for (uint32_t index : near) KeepIfPrized(table, winning, columns, index, min_hits, found);
}

}  // namespace comb1x2
