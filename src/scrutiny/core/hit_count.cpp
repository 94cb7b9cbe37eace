/*
 * Counts each column that is not excluded by its hits against the winning column, summing four
 * table look-ups for its errors, or hands the columns to the bit computation when the table is
 * marked standard.
 */
#include "scrutiny/core/hit_count.h"

#include "scrutiny/core/fast_scoring.h"

namespace scrutiny {
namespace {

constexpr uint8_t kMatch15Bits = 0x30;     // of the last byte
constexpr uint8_t kLastLookupBits = 0x0F;  // matches 13 and 14

// The counters an error count adds to: 14 - errors, and for 0 errors the fifteenth match too.
void Tally(uint32_t errors, bool match15_right, HitTally& tally) {
  // Needs errors <= 14, since the unsigned subtraction would otherwise wrap past the array; 3
  // errors add to prizes[11].
  ++tally.prizes[kMostErrors - errors];
  if (errors == 0 && match15_right) ++tally.prizes[kAllFifteen];
}

}  // namespace

void ScoreWithTable(const MismatchTable& table, screen::PackedColumn winning, Bytes columns,
                    HitTally& tally) {
  const screen::PackedColumn w = WinningForCount(winning);
  const uint8_t w0 = w & 0xFF, w1 = (w >> 8) & 0xFF, w2 = (w >> 16) & 0xFF, w3 = w >> 24;
  const uint8_t* row0 = table.entries + 256 * w0;
  const uint8_t* row1 = table.entries + 256 * w1;
  const uint8_t* row2 = table.entries + 256 * w2;
  // The mask drops match 15 and the mark, so only matches 13 and 14 choose the row.
  const uint8_t* row3 = table.entries + 256 * (w3 & kLastLookupBits);
  const size_t count = columns.size() / kColumnBytes;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* c = columns.data() + kColumnBytes * i;
    // Skipped before any counter moves, so prizes 0 to 14 together gain exactly what
    // columns_counted does.
    if (screen::IsExcluded(screen::ColumnFromBytes(c))) continue;
    ++tally.columns_counted;
    const uint32_t errors = row0[c[0]] + row1[c[1]] + row2[c[2]] + row3[c[3] & kLastLookupBits];
    Tally(errors, (c[3] & kMatch15Bits) == (w3 & kMatch15Bits), tally);
  }
}

void ScoreColumns(const MismatchTable& table, screen::PackedColumn winning, Bytes columns,
                  HitTally& tally) {
  // ScoreByBits never sees the entries, so the flag alone decides whether they matter.
  if (table.standard)
    ScoreByBits(winning, columns, tally);
  else
    ScoreWithTable(table, winning, columns, tally);
}

}  // namespace scrutiny
