// The plane kernel of several results on AVX2: blocks of 256 columns, one column a bit of a
// 256-bit plane.
#include <cstring>
#include <vector>

#include "scrutiny/core/hit_planes.h"
#include "scrutiny/core/x86_vectors.h"

namespace scrutiny::planes {

#ifdef SCRUTINY_HAS_X86
namespace {

constexpr size_t kBlockColumns = 256;  // one column a bit of a plane
constexpr int kSigns = 3;              // 1, X, 2
constexpr int kMarkField = 15;
constexpr int kCountedMatches = 14;

// sign[match][code]: the columns of the block with that sign in that match.
struct BlockPlanes {
  __m256i sign[kMarkField][kSigns];
  __m256i counted;  // not excluded
};

// What the test's scan gathers, block by block, for the whole file.
struct ScanSums {
  __m256i column_sum;  // eight lanes of 32-bit sums, added up at the end
  uint64_t all_ones = 0;
  uint64_t excluded = 0;
  bool invalid = false;  // a column without the mark holds code 3
};

// Swaps, in every 32-bit lane, the bits of `low` under the mask shifted up by kShift with the bits
// of `high` under the mask: one step of a transposition of 32 by 32 bits.
template <int kShift>
SCRUTINY_TARGET("avx2")
__attribute__((always_inline)) inline void SwapBits(__m256i& low, __m256i& high, uint32_t mask) {
  const __m256i t = _mm256_and_si256(_mm256_xor_si256(_mm256_srli_epi32(low, kShift), high),
                                     _mm256_set1_epi32(static_cast<int>(mask)));
  high = _mm256_xor_si256(high, t);
  low = _mm256_xor_si256(low, _mm256_slli_epi32(t, kShift));
}

// A step of the transposition over a few registers: the bits kShift apart swapped between each
// row and the one kApart on.
template <int kShift, int kApart, int kRows>
SCRUTINY_TARGET("avx2")
__attribute__((always_inline)) inline void SwapRowsOf(__m256i (&rows)[kRows], uint32_t mask) {
#pragma GCC unroll 16
  for (int k = 0; k < kRows; ++k)
    if ((k & kApart) == 0) SwapBits<kShift>(rows[k], rows[k + kApart], mask);
}

// The transposition of a block: register i, as loaded, holds columns 8i to 8i + 7, one a 32-bit
// lane, and lane l of the 32 registers is a matrix of 32 columns by their 32 bits, transposed in
// place by five steps that each swap the bits of one level (halves, quarters, ... of the words)
// between registers that far apart. The steps commute: the three within eight registers are taken
// as each eighth is loaded, the two across them where the planes are made. Plane b then holds, in
// lane l, bit b of columns 8i + l at bit i: the same order of the columns in every plane, which is
// all the count needs.

// The first three steps, on each eighth of the block as it is loaded; the columns are added to
// `column_sum` on the way.
SCRUTINY_TARGET("avx2")
void TransposeWithinEighths(const uint8_t* bytes, __m256i (&bit)[32], __m256i& column_sum) {
#pragma GCC unroll 4
  for (int eighth = 0; eighth < 32; eighth += 8) {
    __m256i rows[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
      rows[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * (eighth + i)));
      column_sum = _mm256_add_epi32(column_sum, rows[i]);
    }
    SwapRowsOf<4, 4>(rows, 0x0F0F0F0Fu);
    SwapRowsOf<2, 2>(rows, 0x33333333u);
    SwapRowsOf<1, 1>(rows, 0x55555555u);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) bit[eighth + i] = rows[i];
  }
}

// The population count of a plane, a byte at a time.
SCRUTINY_TARGET("avx2") __attribute__((always_inline)) inline __m256i ByteCounts(__m256i plane) {
  const __m256i nibble_bits = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                               0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i low_nibbles = _mm256_set1_epi8(0x0F);
  return _mm256_add_epi8(
      _mm256_shuffle_epi8(nibble_bits, _mm256_and_si256(plane, low_nibbles)),
      _mm256_shuffle_epi8(nibble_bits, _mm256_and_si256(_mm256_srli_epi16(plane, 4), low_nibbles)));
}

// The population count of a plane, for the few counts a block takes once.
SCRUTINY_TARGET("avx2") uint64_t Popcount(__m256i plane) {
  alignas(32) uint64_t sums[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(sums),
                     _mm256_sad_epu8(ByteCounts(plane), _mm256_setzero_si256()));
  return sums[0] + sums[1] + sums[2] + sums[3];
}

// The byte counters of a plane's population count gain at most 8 a block.
constexpr int kBlocksPerSpill = 31;

// The population counts of a result's products as byte counters (since the last spill), one
// row a product. Plain bytes, read and written unaligned: the vector that holds them need not
// align them for the registers.
struct ProductBytes {
  uint8_t of[16][32];
};

SCRUTINY_TARGET("avx2")
__attribute__((always_inline)) inline void AddByteCounts(__m256i counts, uint8_t (&into)[32]) {
  __m256i* at = reinterpret_cast<__m256i*>(into);
  _mm256_storeu_si256(at, _mm256_add_epi8(_mm256_loadu_si256(at), counts));
}

SCRUTINY_TARGET("avx2") void SpillBytes(ProductBytes& bytes, ProductCounts& products) {
  for (size_t s = 1; s < 16; ++s) {
    alignas(32) uint64_t sums[4];
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(sums),
        _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes.of[s])),
                        _mm256_setzero_si256()));
    const uint64_t sum = sums[0] + sums[1] + sums[2] + sums[3];
    if (s == 15) {
      products.all_fifteen += sum;
    } else {
      products.of[s] += sum;
    }
    std::memset(bytes.of[s], 0, sizeof bytes.of[s]);
  }
}

// The planes of the block, and the scan's part of it: all-ones columns (code 0 in every field,
// the mark's included), excluded ones, and whether a column without the mark holds code 3.
SCRUTINY_TARGET("avx2")
void MakePlanes(const uint8_t* bytes, BlockPlanes& planes, ScanSums& scan, bool scanning) {
  __m256i bit[32];
  TransposeWithinEighths(bytes, bit, scan.column_sum);
  const __m256i ones = _mm256_set1_epi32(-1);
  __m256i any_bit = _mm256_setzero_si256(), invalid = _mm256_setzero_si256(), excluded = invalid;
  // The last two steps on planes k, k + 8, k + 16 and k + 24 and the ones after them: then the
  // two bits of four fields, whose signs follow.
#pragma GCC unroll 4
  for (int k = 0; k < 8; k += 2) {
    __m256i rows[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) rows[i] = bit[k + (i & 1) + 8 * (i >> 1)];
    // rows[2q + b] is plane k + b + 8q: the steps of 8 and of 16 planes are steps of 2 and 4 rows.
    SwapRowsOf<8, 2>(rows, 0x00FF00FFu);
    SwapRowsOf<16, 4>(rows, 0x0000FFFFu);
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      const int field = (k + 8 * q) / 2;
      const __m256i low = rows[2 * q], high = rows[2 * q + 1];
      any_bit = _mm256_or_si256(any_bit, _mm256_or_si256(low, high));
      if (field == kMarkField) {
        excluded = _mm256_and_si256(low, high);
        continue;
      }
      invalid = _mm256_or_si256(invalid, _mm256_and_si256(low, high));
      __m256i* sign = planes.sign[field];
      sign[0] = _mm256_andnot_si256(_mm256_or_si256(low, high), ones);
      sign[1] = _mm256_andnot_si256(high, low);
      sign[2] = _mm256_andnot_si256(low, high);
    }
  }
  planes.counted = _mm256_andnot_si256(excluded, ones);
  if (!scanning) return;
  invalid = _mm256_and_si256(invalid, planes.counted);
  scan.all_ones += Popcount(_mm256_andnot_si256(any_bit, ones));
  scan.excluded += Popcount(excluded);
  scan.invalid |= !_mm256_testz_si256(invalid, invalid);
}

struct Sum {
  __m256i low, carry;
};

SCRUTINY_TARGET("avx2")
__attribute__((always_inline)) inline Sum FullAdd(__m256i a, __m256i b, __m256i c) {
  const __m256i ab = _mm256_xor_si256(a, b);
  return {_mm256_xor_si256(ab, c),
          _mm256_or_si256(_mm256_and_si256(a, b), _mm256_and_si256(ab, c))};
}

// The number of hits among matches 1-14 of every column, bit-sliced: weights 1, 2, 4 and 8.
struct HitCount {
  __m256i bit[4];
};

SCRUTINY_TARGET("avx2")
__attribute__((always_inline)) inline HitCount CountHits(const __m256i (&hit)[kCountedMatches]) {
  const Sum s1 = FullAdd(hit[0], hit[1], hit[2]);
  const Sum s2 = FullAdd(hit[3], hit[4], hit[5]);
  const Sum s3 = FullAdd(hit[6], hit[7], hit[8]);
  const Sum s4 = FullAdd(hit[9], hit[10], hit[11]);
  const Sum s5 = {_mm256_xor_si256(hit[12], hit[13]), _mm256_and_si256(hit[12], hit[13])};
  const Sum ones_a = FullAdd(s1.low, s2.low, s3.low);
  const Sum ones_b = FullAdd(ones_a.low, s4.low, s5.low);
  const Sum twos_a = FullAdd(s1.carry, s2.carry, s3.carry);
  const Sum twos_b = FullAdd(s4.carry, s5.carry, ones_a.carry);
  const Sum twos_c = FullAdd(twos_a.low, twos_b.low, ones_b.carry);
  const Sum fours = FullAdd(twos_a.carry, twos_b.carry, twos_c.carry);
  return {{ones_b.low, twos_c.low, fours.low, fours.carry}};
}

// Row 15 of `bytes` takes the columns of all fifteen right.
SCRUTINY_TARGET("avx2")
void CountResult(const BlockPlanes& planes, screen::PackedColumn winning, ProductBytes& bytes) {
  __m256i hit[kCountedMatches];
#pragma GCC unroll 16
  for (int m = 0; m < kCountedMatches; ++m)
    hit[m] = planes.sign[m][screen::SignOfMatch(winning, m)];
  const HitCount count = CountHits(hit);
  // product[s]: the counted columns with every count plane of the bit set s, each made from the
  // one without its highest plane.
  __m256i product[15];
  product[0] = planes.counted;
#pragma GCC unroll 16
  for (unsigned s = 1; s < 15; ++s) {
    const unsigned top = 31 - static_cast<unsigned>(__builtin_clz(s));
    product[s] = _mm256_and_si256(product[s & ~(1u << top)], count.bit[top]);
    AddByteCounts(ByteCounts(product[s]), bytes.of[s]);
  }
  const __m256i fifteenth = planes.sign[kMostErrors][screen::SignOfMatch(winning, kMostErrors)];
  AddByteCounts(ByteCounts(_mm256_and_si256(product[14], fifteenth)), bytes.of[15]);
}

}  // namespace

SCRUTINY_TARGET("avx2")
void ScoreByPlanesAvx2(std::span<const screen::PackedColumn> winnings, Bytes columns,
                       std::span<HitTally> tallies, ColumnScan* scan) {
  std::vector<ProductCounts> products(winnings.size());
  std::vector<ProductBytes> bytes(winnings.size());  // all zero
  int blocks_since_spill = 0;
  const size_t count = columns.size() / kColumnBytes;
  // The last, partial block is filled up with excluded columns; the scan takes them back out.
  alignas(32) uint8_t last_block[kColumnBytes * kBlockColumns];
  size_t padding = 0;
  BlockPlanes planes;
  ScanSums sums{_mm256_setzero_si256()};
  uint64_t counted = 0;
  for (size_t first = 0; first < count; first += kBlockColumns) {
    const uint8_t* block = BlockFrom(columns, first, last_block, kBlockColumns, padding);
    MakePlanes(block, planes, sums, scan != nullptr);
    if (sums.invalid) {
      *scan = ScanColumnsPortable(columns);  // finds the first, and the counts before it
      return;
    }
    counted += Popcount(planes.counted);
    for (size_t r = 0; r < winnings.size(); ++r) CountResult(planes, winnings[r], bytes[r]);
    if (++blocks_since_spill == kBlocksPerSpill) {
      for (size_t r = 0; r < winnings.size(); ++r) SpillBytes(bytes[r], products[r]);
      blocks_since_spill = 0;
    }
  }
  for (size_t r = 0; r < winnings.size(); ++r) SpillBytes(bytes[r], products[r]);
  for (size_t r = 0; r < winnings.size(); ++r) AddProductCounts(products[r], counted, tallies[r]);
  if (scan != nullptr)
    *scan = ScanOfSums(LaneSum(sums.column_sum), sums.all_ones, sums.excluded, padding);
}
#else
void ScoreByPlanesAvx2(std::span<const screen::PackedColumn>, Bytes, std::span<HitTally>,
                       ColumnScan*) {}
#endif

}  // namespace scrutiny::planes
