/*
 * Finds the columns that reach a minimum number of hits against a winning column, and records each
 * one's index and hits. A cheap bit count first discards columns with too many errors in matches
 * 1-14; those that remain are scored through the mismatch table, which has the final say. With a
 * standard table and AVX2 available, blocks of eight go through the vector filter and the scalar
 * loop finishes the tail. With any other table the bit count proves nothing, so each column that
 * is not excluded is scored through the table.
 */
#include "comb1x2/prized_columns.h"

#include <algorithm>

#include "scrutiny/fast_path.h"
#include "scrutiny/fast_scoring.h"
#include "scrutiny/hit_count.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define COMB1X2_HAS_X86 1
#endif

namespace comb1x2 {
namespace {

void KeepIfPrized(const scrutiny::MismatchTable& table, screen::PackedColumn winning,
                  screen::PackedColumn column, uint32_t index, int min_hits,
                  std::vector<PrizedHit>& found) {
  if (screen::IsExcluded(column)) return;
  const uint8_t hits = HitsOf(table, winning, column);
  if (hits >= min_hits) found.push_back({index, hits});
}

// The errors among matches 1-14 as the standard table counts them, with shifts and masks.
constexpr uint32_t FieldErrors(uint32_t differ) {
  // Each match takes two bits. The OR folds a difference in either bit onto the low one, and the
  // mask keeps 14 such bits, leaving match 15 out. For 0x31 this gives 0x11, two errors; the next
  // steps give 0x11, then 0x02, and the multiplication adds the four bytes into the top one, which
  // reads 2.
  const uint32_t fields = (differ | (differ >> 1)) & 0x05555555u;
  const uint32_t pairs = (fields + (fields >> 2)) & 0x33333333u;
  const uint32_t bytes = (pairs + (pairs >> 4)) & 0x0F0F0F0Fu;
  return (bytes * 0x01010101u) >> 24;
}

void FindOneByOne(const scrutiny::MismatchTable& table, screen::PackedColumn winning,
                  scrutiny::Bytes columns, uint32_t from, int min_hits, std::vector<PrizedHit>& found) {
  const uint32_t count = static_cast<uint32_t>(columns.size() / 4);
  const uint32_t w = scrutiny::WinningForCount(winning);
  // Capped at 14 because the filter sees only 14 matches. A request for 15 hits therefore lets
  // through every column with 14 right, and the table score settles the last match.
  const uint32_t most_errors = scrutiny::kMostErrors - std::min(min_hits, 14);
  for (uint32_t i = from; i < count; ++i) {
    const screen::PackedColumn column = screen::ColumnFromBytes(columns.data() + 4 * i);
    if (table.standard && FieldErrors(column ^ w) > most_errors) continue;
    KeepIfPrized(table, winning, column, i, min_hits, found);
  }
}

#ifdef COMB1X2_HAS_X86
// Eight columns a step: the lanes with at most `most_errors` errors among matches 1-14 (counted
// as in the count's bit computation) are scored one by one.
__attribute__((target("avx2"))) uint32_t FilterAvx2(const scrutiny::MismatchTable& table,
                                                    screen::PackedColumn winning,
                                                    scrutiny::Bytes columns, int min_hits,
                                                    std::vector<PrizedHit>& found) {
  const uint32_t count = static_cast<uint32_t>(columns.size() / 4);
  const int most_errors = scrutiny::kMostErrors - std::min(min_hits, 14);
  const __m256i w = _mm256_set1_epi32(static_cast<int>(scrutiny::WinningForCount(winning)));
  const __m256i fields = _mm256_set1_epi32(0x05555555);
  const __m256i pairs = _mm256_set1_epi32(0x33333333);
  const __m256i nibbles = _mm256_set1_epi32(0x0F0F0F0F);
  // AVX2 compares 32-bit lanes with greater-than only, so "at most most_errors" is written as
  // most_errors + 1 > t.
  const __m256i bound = _mm256_set1_epi32(most_errors + 1);
  uint32_t i = 0;
  // The unsigned difference cannot wrap, since i never passes count. With 20 columns, blocks start
  // at 0 and 8, the loop stops at 16 with 4 left, and the returned 16 is where the scalar loop
  // takes over.
  for (; count - i >= 8; i += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.data() + 4 * i));
    const __m256i x = _mm256_xor_si256(c, w);
    const __m256i d = _mm256_and_si256(_mm256_or_si256(x, _mm256_srli_epi32(x, 1)), fields);
    __m256i t = _mm256_and_si256(_mm256_add_epi32(d, _mm256_srli_epi32(d, 2)), pairs);
    t = _mm256_and_si256(_mm256_add_epi32(t, _mm256_srli_epi32(t, 4)), nibbles);
    t = _mm256_srli_epi32(_mm256_mullo_epi32(t, _mm256_set1_epi32(0x01010101)), 24);
    const int near = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(bound, t)));
    if (near == 0) continue;
    // Lanes are taken in rising order, so hits are appended in the order of their columns.
    for (uint32_t lane = 0; lane < 8; ++lane)
      if ((near >> lane) & 1)
        KeepIfPrized(table, winning, screen::ColumnFromBytes(columns.data() + 4 * (i + lane)),
                     i + lane, min_hits, found);
  }
  return i;
}
#endif

}  // namespace

// Scores a set of just this one column, laid out low byte first, and reads the hits from whichever
// counter was raised.
uint8_t HitsOf(const scrutiny::MismatchTable& table, screen::PackedColumn winning,
               screen::PackedColumn column) {
  scrutiny::HitTally one;
  const uint8_t bytes[4] = {static_cast<uint8_t>(column), static_cast<uint8_t>(column >> 8),
                            static_cast<uint8_t>(column >> 16), static_cast<uint8_t>(column >> 24)};
  scrutiny::ScoreWithTable(table, winning, bytes, one);
  // Must come before the loop: a column with 15 hits is also counted under 14, so the loop alone
  // would report 14.
  if (one.prizes[scrutiny::kAllFifteen] != 0) return scrutiny::kAllFifteen;
  for (uint8_t hits = 0; hits <= scrutiny::kMostErrors; ++hits)
    if (one.prizes[hits] != 0) return hits;
  return 0;
}

void FindPrizedColumns(const scrutiny::MismatchTable& table, screen::PackedColumn winning,
                       scrutiny::Bytes columns, int min_hits, std::vector<PrizedHit>& found) {
  uint32_t from = 0;
#ifdef COMB1X2_HAS_X86
  // The filter counts as the standard table does; another table is gone through one by one.
  if (table.standard && scrutiny::UseAvx2()) from = FilterAvx2(table, winning, columns, min_hits, found);
#endif
  // Starts after the filtered blocks, or at 0 when the filter did not run, so no column is
  // reported twice or skipped.
  FindOneByOne(table, winning, columns, from, min_hits, found);
}

}  // namespace comb1x2
