// The plane kernel of several results on AVX-512: blocks of 512 columns, one column a bit of a
// 512-bit plane. The adds of the count take two three-input logic operations a full adder; the
// population counts are the vector ones where the CPU has VPOPCNTDQ, else counted a byte at a
// time and spilled before a byte can overflow.
#include <vector>

#include "scrutiny/core/hit_planes.h"
#include "scrutiny/core/x86_vectors.h"

namespace scrutiny::planes {

#ifdef SCRUTINY_HAS_X86
SCRUTINY_AVX512_CODE_BEGINS
namespace {

constexpr size_t kBlockColumns = 512;
constexpr int kSigns = 3;  // 1, X, 2
constexpr int kMarkField = 15;
constexpr int kCountedMatches = 14;
constexpr int kProducts = 16;  // of the count planes, 1-14, and at 15 all fifteen right
// A byte counter of a population count gains at most 8 a block.
constexpr int kBlocksPerSpill = 31;

// The logic functions of three inputs a, b, c, as the table of the ternary-logic instruction.
constexpr int kXorOfThree = 0x96;
constexpr int kMajority = 0xE8;
constexpr int kXorThenAnd = 0x28;  // (a ^ b) & c
constexpr int kOrOfThree = 0xFE;
constexpr int kOrOfAnd = 0xF8;  // a | (b & c)

struct BlockPlanes {
  __m512i sign[kMarkField][kSigns];  // sign[match][code]: the columns with that sign there
  __m512i counted;                   // not excluded
};

struct ScanSums {
  __m512i column_sum;  // sixteen lanes of 32-bit sums
  uint64_t all_ones = 0;
  uint64_t excluded = 0;
  bool invalid = false;  // a column without the mark holds code 3
};

// A result's population counts since the last spill: byte counters, or 64-bit ones with the
// vector population count (which never need a spill before the end).
struct ResultCounts {
  __m512i of[kProducts];
};

template <int kShift>
SCRUTINY_TARGET("avx512f")
__attribute__((always_inline)) inline void SwapBits(__m512i& low, __m512i& high, uint32_t mask) {
  const __m512i t = _mm512_ternarylogic_epi32(
      _mm512_srli_epi32(low, kShift), high, _mm512_set1_epi32(static_cast<int>(mask)), kXorThenAnd);
  high = _mm512_xor_si512(high, t);
  low = _mm512_xor_si512(low, _mm512_slli_epi32(t, kShift));
}

// A step of the transposition over a few registers: the bits kShift apart swapped between each
// row and the one kApart on.
template <int kShift, int kApart, int kRows>
SCRUTINY_TARGET("avx512f")
__attribute__((always_inline)) inline void SwapRowsOf(__m512i (&rows)[kRows], uint32_t mask) {
#pragma GCC unroll 16
  for (int k = 0; k < kRows; ++k)
    if ((k & kApart) == 0) SwapBits<kShift>(rows[k], rows[k + kApart], mask);
}

// As on AVX2: register i holds columns 16i to 16i + 15, each lane's 32 by 32 bits are transposed
// in place by five steps that commute, the three within eight registers taken here as each eighth
// is loaded (the columns added to `column_sum` on the way), the two across them where the planes
// are made.
SCRUTINY_TARGET("avx512f")
void TransposeWithinEighths(const uint8_t* bytes, __m512i (&bit)[32], __m512i& column_sum) {
#pragma GCC unroll 4
  for (int eighth = 0; eighth < 32; eighth += 8) {
    __m512i rows[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
      rows[i] = _mm512_loadu_si512(bytes + 64 * (eighth + i));
      column_sum = _mm512_add_epi32(column_sum, rows[i]);
    }
    SwapRowsOf<4, 4>(rows, 0x0F0F0F0Fu);
    SwapRowsOf<2, 2>(rows, 0x33333333u);
    SwapRowsOf<1, 1>(rows, 0x55555555u);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) bit[eighth + i] = rows[i];
  }
}

// The population count of a plane, for the few counts a block takes once.
SCRUTINY_TARGET("avx512f,popcnt") uint64_t Popcount(__m512i plane) {
  alignas(64) uint64_t words[8];
  _mm512_store_si512(words, plane);
  uint64_t count = 0;
  for (uint64_t word : words) count += static_cast<uint64_t>(__builtin_popcountll(word));
  return count;
}

SCRUTINY_TARGET("avx512f,popcnt")
void MakePlanes(const uint8_t* bytes, BlockPlanes& planes, ScanSums& scan, bool scanning) {
  __m512i bit[32];
  TransposeWithinEighths(bytes, bit, scan.column_sum);
  const __m512i ones = _mm512_set1_epi32(-1);
  __m512i any_bit = _mm512_setzero_si512(), invalid = any_bit, excluded = any_bit;
  // The last two steps on planes k, k + 8, k + 16 and k + 24 and the ones after them: then the
  // two bits of four fields, whose signs follow.
#pragma GCC unroll 4
  for (int k = 0; k < 8; k += 2) {
    __m512i rows[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) rows[i] = bit[k + (i & 1) + 8 * (i >> 1)];
    // rows[2q + b] is plane k + b + 8q: the steps of 8 and of 16 planes are steps of 2 and 4 rows.
    SwapRowsOf<8, 2>(rows, 0x00FF00FFu);
    SwapRowsOf<16, 4>(rows, 0x0000FFFFu);
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      const int field = (k + 8 * q) / 2;
      const __m512i low = rows[2 * q], high = rows[2 * q + 1];
      any_bit = _mm512_ternarylogic_epi32(any_bit, low, high, kOrOfThree);
      if (field == kMarkField) {
        excluded = _mm512_and_si512(low, high);
        continue;
      }
      invalid = _mm512_ternarylogic_epi32(invalid, low, high, kOrOfAnd);
      __m512i* sign = planes.sign[field];
      sign[0] = _mm512_andnot_si512(_mm512_or_si512(low, high), ones);
      sign[1] = _mm512_andnot_si512(high, low);
      sign[2] = _mm512_andnot_si512(low, high);
    }
  }
  planes.counted = _mm512_andnot_si512(excluded, ones);
  if (!scanning) return;
  scan.all_ones += Popcount(_mm512_andnot_si512(any_bit, ones));
  scan.excluded += Popcount(excluded);
  scan.invalid |= _mm512_test_epi64_mask(invalid, planes.counted) != 0;
}

struct Sum {
  __m512i low, carry;
};

SCRUTINY_TARGET("avx512f")
__attribute__((always_inline)) inline Sum FullAdd(__m512i a, __m512i b, __m512i c) {
  return {_mm512_ternarylogic_epi32(a, b, c, kXorOfThree),
          _mm512_ternarylogic_epi32(a, b, c, kMajority)};
}

// The number of hits among matches 1-14 of every column, bit-sliced: weights 1, 2, 4 and 8.
SCRUTINY_TARGET("avx512f")
__attribute__((always_inline)) inline void CountHits(const __m512i (&hit)[kCountedMatches],
                                                     __m512i (&count)[4]) {
  const Sum s1 = FullAdd(hit[0], hit[1], hit[2]);
  const Sum s2 = FullAdd(hit[3], hit[4], hit[5]);
  const Sum s3 = FullAdd(hit[6], hit[7], hit[8]);
  const Sum s4 = FullAdd(hit[9], hit[10], hit[11]);
  const Sum s5 = {_mm512_xor_si512(hit[12], hit[13]), _mm512_and_si512(hit[12], hit[13])};
  const Sum ones_a = FullAdd(s1.low, s2.low, s3.low);
  const Sum ones_b = FullAdd(ones_a.low, s4.low, s5.low);
  const Sum twos_a = FullAdd(s1.carry, s2.carry, s3.carry);
  const Sum twos_b = FullAdd(s4.carry, s5.carry, ones_a.carry);
  const Sum twos_c = FullAdd(twos_a.low, twos_b.low, ones_b.carry);
  const Sum fours = FullAdd(twos_a.carry, twos_b.carry, twos_c.carry);
  count[0] = ones_b.low;
  count[1] = twos_c.low;
  count[2] = fours.low;
  count[3] = fours.carry;
}

// The products of a result's count planes over the block (1-14), and at 15 its columns of all
// fifteen right.
SCRUTINY_TARGET("avx512f")
__attribute__((always_inline)) inline void HitProducts(const BlockPlanes& planes,
                                                       screen::PackedColumn winning,
                                                       __m512i (&product)[kProducts]) {
  __m512i hit[kCountedMatches];
#pragma GCC unroll 16
  for (int m = 0; m < kCountedMatches; ++m)
    hit[m] = planes.sign[m][screen::SignOfMatch(winning, m)];
  __m512i count[4];
  CountHits(hit, count);
  product[0] = planes.counted;
#pragma GCC unroll 16
  for (unsigned s = 1; s < 15; ++s) {
    const unsigned top = 31 - static_cast<unsigned>(__builtin_clz(s));
    product[s] = _mm512_and_si512(product[s & ~(1u << top)], count[top]);
  }
  const __m512i fifteenth = planes.sign[kMostErrors][screen::SignOfMatch(winning, kMostErrors)];
  product[15] = _mm512_and_si512(product[14], fifteenth);
}

// The population counts of the block's products added to the result's 64-bit counters.
SCRUTINY_TARGET("avx512f,avx512vpopcntdq")
void CountResultByVectorPopcount(const BlockPlanes& planes, screen::PackedColumn winning,
                                 ResultCounts& counts) {
  __m512i product[kProducts];
  HitProducts(planes, winning, product);
#pragma GCC unroll 16
  for (int s = 1; s < kProducts; ++s)
    counts.of[s] = _mm512_add_epi64(counts.of[s], _mm512_popcnt_epi64(product[s]));
}

// The population counts of the block's products added to the result's byte counters.
SCRUTINY_TARGET("avx512f,avx512bw")
void CountResultByBytes(const BlockPlanes& planes, screen::PackedColumn winning,
                        ResultCounts& counts) {
  __m512i product[kProducts];
  HitProducts(planes, winning, product);
  const __m512i nibble_bits = _mm512_set4_epi32(0x04030302, 0x03020201, 0x03020201, 0x02010100);
  const __m512i low_nibbles = _mm512_set1_epi8(0x0F);
#pragma GCC unroll 16
  for (int s = 1; s < kProducts; ++s) {
    const __m512i low = _mm512_shuffle_epi8(nibble_bits, _mm512_and_si512(product[s], low_nibbles));
    const __m512i high = _mm512_shuffle_epi8(
        nibble_bits, _mm512_and_si512(_mm512_srli_epi16(product[s], 4), low_nibbles));
    counts.of[s] = _mm512_add_epi8(counts.of[s], _mm512_add_epi8(low, high));
  }
}

// The counters added to the result's products and cleared.
template <bool kVectorPopcount>
SCRUTINY_TARGET("avx512f,avx512bw")
void SpillCounts(ResultCounts& counts, ProductCounts& products) {
  for (int s = 1; s < kProducts; ++s) {
    __m512i lanes = counts.of[s];
    if constexpr (!kVectorPopcount) lanes = _mm512_sad_epu8(lanes, _mm512_setzero_si512());
    alignas(64) uint64_t words[8];
    _mm512_store_si512(words, lanes);
    uint64_t sum = 0;
    for (uint64_t word : words) sum += word;
    (s == 15 ? products.all_fifteen : products.of[s]) += sum;
    counts.of[s] = _mm512_setzero_si512();
  }
}

template <bool kVectorPopcount>
SCRUTINY_TARGET("avx512f,avx512bw,popcnt")
void ScoreByPlanes(std::span<const screen::PackedColumn> winnings, Bytes columns,
                   std::span<HitTally> tallies, ColumnScan* scan) {
  std::vector<ProductCounts> products(winnings.size());
  std::vector<ResultCounts> counts(winnings.size());
  for (ResultCounts& c : counts)
    for (__m512i& counter : c.of) counter = _mm512_setzero_si512();
  const size_t count = columns.size() / kColumnBytes;
  // The last, partial block is filled up with excluded columns; the scan takes them back out.
  alignas(64) uint8_t last_block[kColumnBytes * kBlockColumns];
  size_t padding = 0;
  BlockPlanes planes;
  ScanSums sums{_mm512_setzero_si512()};
  uint64_t counted = 0;
  int blocks_since_spill = 0;
  for (size_t first = 0; first < count; first += kBlockColumns) {
    const uint8_t* block = BlockFrom(columns, first, last_block, kBlockColumns, padding);
    MakePlanes(block, planes, sums, scan != nullptr);
    if (sums.invalid) {
      *scan = ScanColumnsPortable(columns);  // finds the first, and the counts before it
      return;
    }
    counted += Popcount(planes.counted);
    for (size_t r = 0; r < winnings.size(); ++r) {
      if constexpr (kVectorPopcount) {
        CountResultByVectorPopcount(planes, winnings[r], counts[r]);
      } else {
        CountResultByBytes(planes, winnings[r], counts[r]);
      }
    }
    if (!kVectorPopcount && ++blocks_since_spill == kBlocksPerSpill) {
      for (size_t r = 0; r < winnings.size(); ++r)
        SpillCounts<kVectorPopcount>(counts[r], products[r]);
      blocks_since_spill = 0;
    }
  }
  for (size_t r = 0; r < winnings.size(); ++r) {
    SpillCounts<kVectorPopcount>(counts[r], products[r]);
    AddProductCounts(products[r], counted, tallies[r]);
  }
  if (scan != nullptr)
    *scan = ScanOfSums(LaneSum(sums.column_sum), sums.all_ones, sums.excluded, padding);
}

}  // namespace
SCRUTINY_AVX512_CODE_ENDS

void ScoreByPlanesAvx512(bool vector_popcount, std::span<const screen::PackedColumn> winnings,
                         Bytes columns, std::span<HitTally> tallies, ColumnScan* scan) {
  if (vector_popcount) return ScoreByPlanes<true>(winnings, columns, tallies, scan);
  ScoreByPlanes<false>(winnings, columns, tallies, scan);
}
#else
void ScoreByPlanesAvx512(bool, std::span<const screen::PackedColumn>, Bytes, std::span<HitTally>,
                         ColumnScan*) {}
#endif

}  // namespace scrutiny::planes
