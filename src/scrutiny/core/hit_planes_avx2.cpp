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
constexpr int kFields = 16;            // matches 1-15 and the mark bits, two bits each
constexpr int kCodes = 4;              // 1, X, 2 and the invalid code (both mark bits: excluded)
constexpr int kMarkField = 15;
constexpr int kCountedMatches = 14;
constexpr int kInvalidCode = 3;

// sign[field][code]: the columns of the block with that code in that field.
struct BlockPlanes {
  __m256i sign[kFields][kCodes];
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

// The step of the transposition that swaps the rows `first` to `first + count` with those kShift
// further on.
template <int kShift>
SCRUTINY_TARGET("avx2")
__attribute__((always_inline)) inline void SwapRows(__m256i (&bit)[32], int first, int count,
                                                    uint32_t mask) {
#pragma GCC unroll 16
  for (int k = first; k < first + count; ++k)
    if ((k & kShift) == 0) SwapBits<kShift>(bit[k], bit[k + kShift], mask);
}

// Bit b of every column of the block, in bit[b]. Register i, as loaded, holds columns 8i to
// 8i + 7, one a 32-bit lane; lane l of the 32 registers is then a matrix of 32 columns by their
// 32 bits, transposed in place (bits swapped in halves, then quarters, ..., the registers that
// take part in a step kept together), so that lane l of plane b holds bit b of columns 8i + l,
// column i at bit i. The order of the columns is the same in every plane, which is all the count
// needs. The columns as loaded are added to `column_sum` on the way.
SCRUTINY_TARGET("avx2")
void TransposeBlock(const uint8_t* bytes, __m256i (&bit)[32], __m256i& column_sum) {
#pragma GCC unroll 32
  for (int i = 0; i < 32; ++i) {
    bit[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * i));
    column_sum = _mm256_add_epi32(column_sum, bit[i]);
  }
  SwapRows<16>(bit, 0, 32, 0x0000FFFFu);
  for (int half = 0; half < 32; half += 16) {
    SwapRows<8>(bit, half, 16, 0x00FF00FFu);
    for (int eighth = half; eighth < half + 16; eighth += 8) {
      SwapRows<4>(bit, eighth, 8, 0x0F0F0F0Fu);
      SwapRows<2>(bit, eighth, 8, 0x33333333u);
      SwapRows<1>(bit, eighth, 8, 0x55555555u);
    }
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

SCRUTINY_TARGET("avx2")
void MakePlanes(const uint8_t* bytes, BlockPlanes& planes, ScanSums& scan) {
  __m256i bit[32];
  TransposeBlock(bytes, bit, scan.column_sum);
  const __m256i ones = _mm256_set1_epi32(-1);
#pragma GCC unroll 16
  for (int field = 0; field < kFields; ++field) {
    const __m256i low = bit[2 * field], high = bit[2 * field + 1];
    __m256i* sign = planes.sign[field];
    sign[0] = _mm256_andnot_si256(_mm256_or_si256(low, high), ones);
    sign[1] = _mm256_andnot_si256(high, low);
    sign[2] = _mm256_andnot_si256(low, high);
    sign[3] = _mm256_and_si256(low, high);
  }
  const __m256i excluded = planes.sign[kMarkField][kInvalidCode];
  planes.counted = _mm256_andnot_si256(excluded, ones);
}

// The scan's part of the block: all-ones columns (code 0 in every field, the mark's included),
// excluded ones, and whether a column without the mark holds code 3.
SCRUTINY_TARGET("avx2") void ScanBlock(const BlockPlanes& planes, ScanSums& scan) {
  __m256i all_ones = planes.sign[kMarkField][0];
  __m256i invalid = _mm256_setzero_si256();
#pragma GCC unroll 16
  for (int m = 0; m < kMarkField; ++m) {
    all_ones = _mm256_and_si256(all_ones, planes.sign[m][0]);
    invalid = _mm256_or_si256(invalid, planes.sign[m][kInvalidCode]);
  }
  invalid = _mm256_and_si256(invalid, planes.counted);
  scan.all_ones += Popcount(all_ones);
  scan.excluded += Popcount(planes.sign[kMarkField][kInvalidCode]);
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

// The lanes of the column sums added mod 2^32.
SCRUTINY_TARGET("avx2") uint32_t HorizontalSum(__m256i v) {
  alignas(32) uint32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
  uint32_t sum = 0;
  for (uint32_t lane : lanes) sum += lane;
  return sum;
}

}  // namespace

SCRUTINY_TARGET("avx2")
void ScoreByPlanesAvx2(std::span<const screen::PackedColumn> winnings, Bytes columns,
                       std::span<HitTally> tallies, ColumnScan* scan) {
  std::vector<ProductCounts> products(winnings.size());
  std::vector<ProductBytes> bytes(winnings.size());  // all zero
  int blocks_since_spill = 0;
  const size_t count = columns.size() / kColumnBytes;
  // The last, partial block is filled up with excluded columns (all bits set), which no count
  // takes; the scan takes them back out.
  alignas(32) uint8_t last_block[kColumnBytes * kBlockColumns];
  size_t padding = 0;
  BlockPlanes planes;
  ScanSums sums{_mm256_setzero_si256()};
  uint64_t counted = 0;
  for (size_t first = 0; first < count; first += kBlockColumns) {
    const uint8_t* block = columns.data() + kColumnBytes * first;
    if (count - first < kBlockColumns) {
      padding = kBlockColumns - (count - first);
      std::memset(last_block, 0xFF, sizeof last_block);
      std::memcpy(last_block, block, kColumnBytes * (count - first));
      block = last_block;
    }
    MakePlanes(block, planes, sums);
    if (scan != nullptr) {
      ScanBlock(planes, sums);
      if (sums.invalid) {
        *scan = ScanColumnsPortable(columns);  // finds the first, and the counts before it
        return;
      }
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
  if (scan == nullptr) return;
  // A padding column is 0xFFFFFFFF, -1 in the sum, and excluded.
  scan->column_sum = HorizontalSum(sums.column_sum) + static_cast<uint32_t>(padding);
  scan->all_ones = static_cast<uint32_t>(sums.all_ones);
  scan->excluded = static_cast<uint32_t>(sums.excluded - padding);
  scan->first_invalid.reset();
}
#else
void ScoreByPlanesAvx2(std::span<const screen::PackedColumn>, Bytes, std::span<HitTally>,
                       ColumnScan*) {}
#endif

}  // namespace scrutiny::planes
