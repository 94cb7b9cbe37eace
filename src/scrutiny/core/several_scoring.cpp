#include "scrutiny/core/several_scoring.h"

#include <array>
#include <cstring>
#include <vector>

#include "scrutiny/core/fast_scoring.h"
#include "scrutiny/core/x86_vectors.h"

namespace scrutiny {
namespace {

void ScoreResultByResult(KernelPath path, std::span<const screen::PackedColumn> winnings,
                         Bytes columns, std::span<HitTally> tallies) {
  for (size_t r = 0; r < winnings.size(); ++r)
    ScoreByBitsOn(path, winnings[r], columns, tallies[r]);
}

}  // namespace

#ifdef SCRUTINY_HAS_X86
namespace {

constexpr size_t kBlockColumns = 256;  // one column a bit of a plane
constexpr size_t kGroupColumns = 32;   // one column a byte of a register
constexpr size_t kGroups = kBlockColumns / kGroupColumns;
constexpr int kFields = 16;  // matches 1-15 and the mark bits, two bits each
constexpr int kCodes = 4;    // 1, X, 2 and the invalid code (both mark bits: excluded)
constexpr int kMarkField = 15;
constexpr int kCountedMatches = 14;
// The byte counters of a plane's population count gain at most 8 a block.
constexpr int kBlocksPerSpill = 31;

// sign[field][code]: the columns of the block with that code in that field.
struct BlockPlanes {
  __m256i sign[kFields][kCodes];
  __m256i counted;  // not excluded
};

// Per number of hits 0-14, and at 15 the columns of all fifteen right: the columns of a result,
// as byte counters (since the last spill) and as totals. Plain bytes, read and written unaligned:
// the vector that holds them need not align them for the registers.
struct ResultCounters {
  uint8_t bytes[kPrizeCategories][32];
  std::array<uint64_t, kPrizeCategories> totals;
};

// Bit b of every column of the block, in bits[b]: a group of 32 columns goes in registers that
// hold one byte of each of its columns, whose bits the byte mask takes one by one. The order of
// the columns in a plane is the same in every plane, which is all the count needs.
SCRUTINY_TARGET("avx2") void TransposeBlock(const uint8_t* bytes, uint32_t (&bits)[32][kGroups]) {
  // Within each 128-bit lane: the four first bytes, then the four second bytes, ...
  const __m256i by_byte = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0,
                                           4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  for (size_t g = 0; g < kGroups; ++g) {
    const uint8_t* group = bytes + kColumnBytes * kGroupColumns * g;
    __m256i quarter[4];
#pragma GCC unroll 16
    for (int q = 0; q < 4; ++q)
      quarter[q] = _mm256_shuffle_epi8(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group + 32 * q)), by_byte);
    // A four by four transposition of 32-bit words in each lane: word k of every quarter together.
    const __m256i ab_low = _mm256_unpacklo_epi32(quarter[0], quarter[1]);
    const __m256i ab_high = _mm256_unpackhi_epi32(quarter[0], quarter[1]);
    const __m256i cd_low = _mm256_unpacklo_epi32(quarter[2], quarter[3]);
    const __m256i cd_high = _mm256_unpackhi_epi32(quarter[2], quarter[3]);
    const __m256i byte_of[4] = {
        _mm256_unpacklo_epi64(ab_low, cd_low), _mm256_unpackhi_epi64(ab_low, cd_low),
        _mm256_unpacklo_epi64(ab_high, cd_high), _mm256_unpackhi_epi64(ab_high, cd_high)};
#pragma GCC unroll 16
    for (int k = 0; k < 4; ++k) {
      __m256i v = byte_of[k];
#pragma GCC unroll 16
      for (int bit = 7; bit >= 0; --bit) {
        bits[8 * k + bit][g] = static_cast<uint32_t>(_mm256_movemask_epi8(v));
        v = _mm256_add_epi8(v, v);  // the next lower bit to the top of each byte
      }
    }
  }
}

SCRUTINY_TARGET("avx2") void MakePlanes(const uint8_t* bytes, BlockPlanes& planes) {
  alignas(32) uint32_t bits[32][kGroups];
  TransposeBlock(bytes, bits);
  const __m256i ones = _mm256_set1_epi32(-1);
#pragma GCC unroll 16
  for (int field = 0; field < kFields; ++field) {
    const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(bits[2 * field]));
    const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(bits[2 * field + 1]));
    __m256i* sign = planes.sign[field];
    sign[0] = _mm256_andnot_si256(_mm256_or_si256(low, high), ones);
    sign[1] = _mm256_andnot_si256(high, low);
    sign[2] = _mm256_andnot_si256(low, high);
    sign[3] = _mm256_and_si256(low, high);
  }
  planes.counted = _mm256_andnot_si256(planes.sign[kMarkField][3], ones);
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

// The population count of a plane, a byte at a time.
SCRUTINY_TARGET("avx2") __attribute__((always_inline)) inline __m256i ByteCounts(__m256i plane) {
  const __m256i nibble_bits = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                               0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i low_nibbles = _mm256_set1_epi8(0x0F);
  return _mm256_add_epi8(
      _mm256_shuffle_epi8(nibble_bits, _mm256_and_si256(plane, low_nibbles)),
      _mm256_shuffle_epi8(nibble_bits, _mm256_and_si256(_mm256_srli_epi16(plane, 4), low_nibbles)));
}

SCRUTINY_TARGET("avx2")
__attribute__((always_inline)) inline void AddByteCounts(__m256i counts, uint8_t (&into)[32]) {
  __m256i* at = reinterpret_cast<__m256i*>(into);
  _mm256_storeu_si256(at, _mm256_add_epi8(_mm256_loadu_si256(at), counts));
}

SCRUTINY_TARGET("avx2")
void CountResult(const BlockPlanes& planes, screen::PackedColumn winning,
                 ResultCounters& counters) {
  __m256i hit[kCountedMatches];
#pragma GCC unroll 16
  for (int m = 0; m < kCountedMatches; ++m)
    hit[m] = planes.sign[m][screen::SignOfMatch(winning, m)];
  const HitCount count = CountHits(hit);
  const __m256i* hits = count.bit;
  // The numbers 0-3 of the two low planes (counted columns only) and of the two high ones.
  const __m256i low_any = _mm256_or_si256(hits[0], hits[1]);
  const __m256i low[4] = {_mm256_andnot_si256(low_any, planes.counted),
                          _mm256_and_si256(_mm256_andnot_si256(hits[1], hits[0]), planes.counted),
                          _mm256_and_si256(_mm256_andnot_si256(hits[0], hits[1]), planes.counted),
                          _mm256_and_si256(_mm256_and_si256(hits[0], hits[1]), planes.counted)};
  const __m256i ones = _mm256_set1_epi32(-1);
  const __m256i high[4] = {_mm256_andnot_si256(_mm256_or_si256(hits[2], hits[3]), ones),
                           _mm256_andnot_si256(hits[3], hits[2]),
                           _mm256_andnot_si256(hits[2], hits[3]),
                           _mm256_and_si256(hits[2], hits[3])};
#pragma GCC unroll 16
  for (int h = 0; h < kMostErrors; ++h)
    AddByteCounts(ByteCounts(_mm256_and_si256(low[h & 3], high[h >> 2])), counters.bytes[h]);
  const __m256i fourteen = _mm256_and_si256(low[kMostErrors & 3], high[kMostErrors >> 2]);
  const __m256i fifteenth = planes.sign[kMostErrors][screen::SignOfMatch(winning, kMostErrors)];
  AddByteCounts(ByteCounts(fourteen), counters.bytes[kMostErrors]);
  AddByteCounts(ByteCounts(_mm256_and_si256(fourteen, fifteenth)), counters.bytes[kAllFifteen]);
}

SCRUTINY_TARGET("avx2") void SpillCounters(ResultCounters& counters) {
  for (int h = 0; h < kPrizeCategories; ++h) {
    alignas(32) uint64_t sums[4];
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(sums),
        _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(counters.bytes[h])),
                        _mm256_setzero_si256()));
    counters.totals[h] += sums[0] + sums[1] + sums[2] + sums[3];
    std::memset(counters.bytes[h], 0, sizeof counters.bytes[h]);
  }
}

void AddTotals(const ResultCounters& counters, HitTally& tally) {
  for (int h = 0; h < kPrizeCategories; ++h) {
    tally.prizes[h] += static_cast<uint32_t>(counters.totals[h]);
    if (h != kAllFifteen) tally.columns_counted += static_cast<uint32_t>(counters.totals[h]);
  }
}

SCRUTINY_TARGET("avx2")
void ScoreByPlanes(std::span<const screen::PackedColumn> winnings, Bytes columns,
                   std::span<HitTally> tallies) {
  std::vector<ResultCounters> counters(winnings.size());  // all zero
  const size_t count = columns.size() / kColumnBytes;
  // The last, partial block is filled up with excluded columns, which no count takes.
  alignas(32) uint8_t last_block[kColumnBytes * kBlockColumns];
  BlockPlanes planes;
  int blocks_since_spill = 0;
  for (size_t first = 0; first < count; first += kBlockColumns) {
    const uint8_t* block = columns.data() + kColumnBytes * first;
    if (count - first < kBlockColumns) {
      std::memset(last_block, 0xFF, sizeof last_block);
      std::memcpy(last_block, block, kColumnBytes * (count - first));
      block = last_block;
    }
    MakePlanes(block, planes);
    for (size_t r = 0; r < winnings.size(); ++r) CountResult(planes, winnings[r], counters[r]);
    if (++blocks_since_spill == kBlocksPerSpill) {
      for (ResultCounters& c : counters) SpillCounters(c);
      blocks_since_spill = 0;
    }
  }
  for (size_t r = 0; r < winnings.size(); ++r) {
    SpillCounters(counters[r]);
    AddTotals(counters[r], tallies[r]);
  }
}

}  // namespace
#endif

void ScoreSeveralByBitsOn(KernelPath path, std::span<const screen::PackedColumn> winnings,
                          Bytes columns, std::span<HitTally> tallies) {
#ifdef SCRUTINY_HAS_X86
  if (path >= KernelPath::kAvx2) return ScoreByPlanes(winnings, columns, tallies);
#endif
  (void)path;
  ScoreResultByResult(KernelPath::kPortable, winnings, columns, tallies);
}

void ScoreSeveralByBits(std::span<const screen::PackedColumn> winnings, Bytes columns,
                        std::span<HitTally> tallies) {
  const KernelPath path = ActivePath();
  if (winnings.size() >= kFewestResultsForPlanes)
    return ScoreSeveralByBitsOn(path, winnings, columns, tallies);
  ScoreResultByResult(path, winnings, columns, tallies);
}

}  // namespace scrutiny
