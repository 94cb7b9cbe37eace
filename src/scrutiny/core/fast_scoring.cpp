#include "scrutiny/core/fast_scoring.h"

#include "scrutiny/core/fast_path.h"
#include "scrutiny/core/x86_vectors.h"

namespace scrutiny {
namespace {

// Columns by their errors 0-14, and at 15 those of 0 errors that also got match 15.
using ErrorHistogram = std::array<uint64_t, kPrizeCategories>;

void AddHistogram(const ErrorHistogram& histogram, HitTally& tally) {
  for (uint32_t errors = 0; errors <= kMostErrors; ++errors) {
    tally.prizes[kMostErrors - errors] += static_cast<uint32_t>(histogram[errors]);
    tally.columns_counted += static_cast<uint32_t>(histogram[errors]);
  }
  tally.prizes[kAllFifteen] += static_cast<uint32_t>(histogram[kAllFifteen]);
}

void HistogramPortable(uint32_t w, const uint8_t* bytes, size_t from, size_t to,
                       ErrorHistogram& histogram) {
  // Two histograms taken in turn, so that runs of equal scores do not wait on one counter.
  ErrorHistogram second{};
  size_t i = from;
  for (; i + 2 <= to; i += 2) {
    const uint32_t a = screen::ColumnFromBytes(bytes + 4 * i);
    const uint32_t b = screen::ColumnFromBytes(bytes + 4 * i + 4);
    const uint32_t errors_a = ErrorsByBits(a, w), errors_b = ErrorsByBits(b, w);
    if (!screen::IsExcluded(a)) {
      ++histogram[errors_a];
      if (errors_a == 0 && ((a ^ w) & screen::kMatch15Field) == 0) ++histogram[kAllFifteen];
    }
    if (!screen::IsExcluded(b)) {
      ++second[errors_b];
      if (errors_b == 0 && ((b ^ w) & screen::kMatch15Field) == 0) ++second[kAllFifteen];
    }
  }
  for (; i < to; ++i) {
    const uint32_t a = screen::ColumnFromBytes(bytes + 4 * i);
    const uint32_t errors = ErrorsByBits(a, w);
    if (screen::IsExcluded(a)) continue;
    ++histogram[errors];
    if (errors == 0 && ((a ^ w) & screen::kMatch15Field) == 0) ++histogram[kAllFifteen];
  }
  for (int k = 0; k < kPrizeCategories; ++k) histogram[k] += second[k];
}

void NoteNearPortable(uint32_t w, const uint8_t* bytes, size_t from, size_t to,
                      const NearColumns& near) {
  for (size_t i = from; i < to; ++i) {
    const uint32_t column = screen::ColumnFromBytes(bytes + 4 * i);
    if (!screen::IsExcluded(column) && ErrorsByBits(column, w) <= near.most_errors)
      near.indices->push_back(static_cast<uint32_t>(i));
  }
}

}  // namespace

void ScoreByBitsPortable(screen::PackedColumn winning, Bytes columns, HitTally& tally) {
  ErrorHistogram histogram{};
  HistogramPortable(WinningForCount(winning), columns.data(), 0, columns.size() / kColumnBytes,
                    histogram);
  AddHistogram(histogram, tally);
}

#ifdef SCRUTINY_HAS_X86
namespace {

// Eight columns a step, one per 32-bit lane. The differing fields of each byte come from a
// nibble table (two fields a nibble), already times four; the byte sums give 4 * errors. Each lane
// keeps 16 four-bit counters, one per error count, in two registers (errors 0-7 in `low`, 8-14 in
// `high`): a column adds 1 << (4 * errors) to them. Four-bit counters are emptied into byte
// counters every 15 steps, byte counters into the histogram every 17 of those. A column of no
// errors is rare; the fifteenth match is looked at only for those.
constexpr int kStepsPerNibble = 15;
constexpr int kNibbleFlushesPerByte = 17;  // 17 * 15 = 255
constexpr size_t kLanes = 8;

struct ByteCounters {
  __m256i even_low, odd_low, even_high, odd_high;
};

// The byte counters of a register width, stored: even_low, odd_low, even_high, odd_high. Byte j
// of a 32-bit lane holds nibble 2j (even) or 2j + 1 (odd) of its register.
template <size_t kBytes>
void SpillStoredBytes(const uint8_t (&bytes)[4][kBytes], ErrorHistogram& histogram) {
  for (size_t j = 0; j < kBytes; ++j) {
    const size_t nibble = 2 * (j % 4);
    histogram[nibble] += bytes[0][j];
    histogram[nibble + 1] += bytes[1][j];
    histogram[8 + nibble] += bytes[2][j];
    histogram[9 + nibble] += bytes[3][j];  // nibble 15 stays empty: the fifteenth is counted apart
  }
}

SCRUTINY_TARGET("avx2") void SpillBytes(const ByteCounters& b, ErrorHistogram& histogram) {
  alignas(32) uint8_t bytes[4][32];
  _mm256_store_si256(reinterpret_cast<__m256i*>(bytes[0]), b.even_low);
  _mm256_store_si256(reinterpret_cast<__m256i*>(bytes[1]), b.odd_low);
  _mm256_store_si256(reinterpret_cast<__m256i*>(bytes[2]), b.even_high);
  _mm256_store_si256(reinterpret_cast<__m256i*>(bytes[3]), b.odd_high);
  SpillStoredBytes(bytes, histogram);
}

// The four-bit counters of a block emptied into the byte counters.
SCRUTINY_TARGET("avx2")
__attribute__((always_inline)) inline void AddNibbles(__m256i low, __m256i high, ByteCounters& b) {
  const __m256i nibbles = _mm256_set1_epi32(0x0F0F0F0F);
  b.even_low = _mm256_add_epi8(b.even_low, _mm256_and_si256(low, nibbles));
  b.odd_low = _mm256_add_epi8(b.odd_low, _mm256_and_si256(_mm256_srli_epi32(low, 4), nibbles));
  b.even_high = _mm256_add_epi8(b.even_high, _mm256_and_si256(high, nibbles));
  b.odd_high = _mm256_add_epi8(b.odd_high, _mm256_and_si256(_mm256_srli_epi32(high, 4), nibbles));
}

// Four times the differing fields of a nibble (two fields) of column ^ winning.
// clang-format off
alignas(32) constexpr int8_t kFourTimesFields[32] = {
    0, 4, 4, 4, 4, 8, 8, 8, 4, 8, 8, 8, 4, 8, 8, 8,
    0, 4, 4, 4, 4, 8, 8, 8, 4, 8, 8, 8, 4, 8, 8, 8,
};
// clang-format on

// Lanes of a ps movemask, one bit a lane.
void NoteLanes(int lanes, uint32_t first, std::vector<uint32_t>& indices) {
  for (uint32_t lane = 0; lane < kLanes; ++lane)
    if ((lanes >> lane) & 1) indices.push_back(first + lane);
}

// The test's scan and the count of one result in one pass. A block is the 15 steps that the
// four-bit counters hold; the scan's parts are kept as cheaply as the count lets them be, and what
// is rare is looked for once a block:
// - the excluded columns are not counted apart: each column is either excluded or in the
//   histogram of errors 0-14;
// - the columns of four zero bytes: a running lowest column tells whether a block has one, and
//   only such a block is counted column by column;
// - the columns of no errors (match 15 decides whether they got all fifteen): the counters of
//   errors 0 tell whether a block has one, and only such a block is looked at again;
// - code 3: c & (c + c) gathered over the block; where it shows a field of code 3 (in an excluded
//   column it is no fault, but rare as well), the file is scanned and counted apart.
// The winning column is taken with its top bit set, so that in column ^ winning the excluded
// columns, and only they, have the top bits 01: one signed compare finds them.
// One vector a step: with two, each with counters of its own, the compiler spills registers and
// the pass is slower.
constexpr size_t kPassBlock = kStepsPerNibble * kLanes;  // 120 columns

struct PassCounters {
  __m256i low, high;
};

// What the scan keeps over the blocks.
struct PassScan {
  __m256i sums, code3;
};

// Columns of the block (not excluded) whose fifteen matches are the winning column's.
uint32_t AllFifteenIn(uint32_t w, const uint8_t* bytes, size_t count) {
  constexpr uint32_t kFifteenFields = ~screen::kExclusionMark;
  uint32_t all_fifteen = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t column = screen::ColumnFromBytes(bytes + 4 * i);
    all_fifteen += !screen::IsExcluded(column) && ((column ^ w) & kFifteenFields) == 0;
  }
  return all_fifteen;
}

uint32_t ZeroColumnsIn(const uint8_t* bytes, size_t count) {
  uint32_t zeros = 0;
  for (size_t i = 0; i < count; ++i) zeros += screen::ColumnFromBytes(bytes + 4 * i) == 0;
  return zeros;
}

// The constants of a step.
struct PassConstants {
  __m256i w, low_nibbles, high_nibbles, table, byte_ones, word_ones, below_excluded, one, high_base;
};

SCRUTINY_TARGET("avx2") PassConstants PassConstantsFor(uint32_t w) {
  return {
      _mm256_set1_epi32(static_cast<int>(w | 0x80000000u)),
      _mm256_set1_epi32(0x0F0F0F0F),
      _mm256_set1_epi32(0x000F0F0F),  // the high nibbles of bytes 0-2: byte 3's is match 15's
      _mm256_load_si256(reinterpret_cast<const __m256i*>(kFourTimesFields)),
      _mm256_set1_epi8(1),
      _mm256_set1_epi16(1),
      _mm256_set1_epi32(0x3FFFFFFF),
      _mm256_set1_epi32(1),
      _mm256_set1_epi32(32),
  };
}

// Eight columns into the four-bit counters; gives their shifts, four times their errors (all ones
// where excluded: the one-hot bit of such a column leaves both registers).
SCRUTINY_TARGET("avx2")
__attribute__((always_inline)) inline __m256i CountColumns(__m256i c, const PassConstants& k,
                                                           __m256i& low, __m256i& high) {
  const __m256i x = _mm256_xor_si256(c, k.w);
  const __m256i per_byte = _mm256_add_epi8(
      _mm256_shuffle_epi8(k.table, _mm256_and_si256(x, k.low_nibbles)),
      _mm256_shuffle_epi8(k.table, _mm256_and_si256(_mm256_srli_epi32(x, 4), k.high_nibbles)));
  const __m256i excluded = _mm256_cmpgt_epi32(x, k.below_excluded);
  const __m256i shift = _mm256_or_si256(
      _mm256_madd_epi16(_mm256_maddubs_epi16(per_byte, k.byte_ones), k.word_ones), excluded);
  low = _mm256_add_epi32(low, _mm256_sllv_epi32(k.one, shift));
  high = _mm256_add_epi32(high, _mm256_sllv_epi32(k.one, _mm256_sub_epi32(shift, k.high_base)));
  return shift;
}

// Eight columns into a vector's four-bit counters and into the scan's parts.
SCRUTINY_TARGET("avx2")
__attribute__((always_inline)) inline void CountPassVector(const uint8_t* at,
                                                           const PassConstants& k, __m256i& low,
                                                           __m256i& high, PassScan& scan,
                                                           __m256i& least) {
  const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  CountColumns(c, k, low, high);
  scan.sums = _mm256_add_epi32(scan.sums, c);
  // c & (c + c): the high bit of each field of code 3 (an add, which any vector unit takes).
  scan.code3 = _mm256_or_si256(scan.code3, _mm256_and_si256(c, _mm256_add_epi32(c, c)));
  least = _mm256_min_epu32(least, c);
}

// One block's four-bit counters; its sums and code-3 fields added to `scan`, its lowest column
// given in `lowest`.
SCRUTINY_TARGET("avx2")
__attribute__((always_inline)) inline PassCounters CountPassBlock(const uint8_t* bytes,
                                                                  const PassConstants& k,
                                                                  PassScan& scan, __m256i& lowest) {
  PassCounters n{_mm256_setzero_si256(), _mm256_setzero_si256()};
  __m256i least = _mm256_set1_epi32(-1);
  for (int step = 0; step < kStepsPerNibble; ++step)
    CountPassVector(bytes + 4 * kLanes * step, k, n.low, n.high, scan, least);
  lowest = least;
  return n;
}

// The count alone, in the same blocks as the pass. With kNoteNear, the columns of at most
// near->most_errors errors are noted as well: two operations more a step.
template <bool kNoteNear>
SCRUTINY_TARGET("avx2")
void Avx2Kernel(screen::PackedColumn winning, Bytes columns, HitTally& tally,
                const NearColumns* near) {
  const uint32_t w_scalar = WinningForCount(winning);
  const size_t count = columns.size() / kColumnBytes;
  const uint8_t* bytes = columns.data();
  const PassConstants k = PassConstantsFor(w_scalar);
  const __m256i errors_none = _mm256_set1_epi32(0xF);  // the nibble of errors 0 in `low`
  const __m256i near_shift =
      _mm256_set1_epi32(kNoteNear ? 4 * static_cast<int>(near->most_errors) : 0);
  const __m256i zero = _mm256_setzero_si256();

  // One byte of lanes a step, gone through after the loop: no call inside it.
  std::vector<uint8_t> near_masks(kNoteNear ? count / kLanes : 0);

  ErrorHistogram histogram{};
  size_t i = 0;
  while (count - i >= kLanes) {
    ByteCounters b{zero, zero, zero, zero};
    for (int flush = 0; flush < kNibbleFlushesPerByte && count - i >= kLanes; ++flush) {
      const size_t block = i;
      __m256i low = zero, high = zero;
      for (int step = 0; step < kStepsPerNibble && count - i >= kLanes; ++step, i += kLanes) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 4 * i));
        const __m256i shift = CountColumns(c, k, low, high);
        if constexpr (kNoteNear) {
          // Unsigned: an excluded column's all-ones shift is never near.
          const __m256i near_lanes = _mm256_cmpeq_epi32(_mm256_min_epu32(shift, near_shift), shift);
          near_masks[i / kLanes] =
              static_cast<uint8_t>(_mm256_movemask_ps(_mm256_castsi256_ps(near_lanes)));
        }
      }
      if (!_mm256_testz_si256(low, errors_none))
        histogram[kAllFifteen] += AllFifteenIn(w_scalar, bytes + 4 * block, i - block);
      AddNibbles(low, high, b);
    }
    SpillBytes(b, histogram);
  }
  HistogramPortable(w_scalar, bytes, i, count, histogram);
  AddHistogram(histogram, tally);
  if constexpr (kNoteNear) {
    for (size_t step = 0; step < near_masks.size(); ++step)
      if (near_masks[step] != 0)
        NoteLanes(near_masks[step], static_cast<uint32_t>(step * kLanes), *near->indices);
    NoteNearPortable(w_scalar, bytes, i, count, *near);
  }
}

// Returns false, with the scan given and the tally untouched, where a column without the mark
// holds code 3.
SCRUTINY_TARGET("avx2")
bool ScanAndCountAvx2(screen::PackedColumn winning, Bytes columns, HitTally& tally,
                      ColumnScan& scan) {
  const uint32_t w_scalar = WinningForCount(winning);
  const size_t count = columns.size() / kColumnBytes;
  const uint8_t* bytes = columns.data();
  const PassConstants k = PassConstantsFor(w_scalar);
  const __m256i errors_none = _mm256_set1_epi32(0xF);  // the nibble of errors 0 in `low`
  const __m256i high_bits = _mm256_set1_epi32(static_cast<int>(kMatchLowBits << 1));
  const __m256i zero = _mm256_setzero_si256();

  ErrorHistogram histogram{};
  PassScan totals{zero, zero};
  uint32_t all_ones = 0;
  size_t i = 0;
  while (count - i >= kPassBlock) {
    ByteCounters b{zero, zero, zero, zero};
    for (int block = 0; block < kNibbleFlushesPerByte && count - i >= kPassBlock;
         ++block, i += kPassBlock) {
      const uint8_t* at = bytes + 4 * i;
      __m256i lowest;
      const PassCounters n = CountPassBlock(at, k, totals, lowest);
      if (!_mm256_testz_si256(totals.code3, high_bits)) {
        scan = ScanColumnsAvx2(columns);
        if (scan.first_invalid) return false;
        Avx2Kernel<false>(winning, columns, tally, nullptr);
        return true;
      }
      if (!_mm256_testz_si256(n.low, errors_none))
        histogram[kAllFifteen] += AllFifteenIn(w_scalar, at, kPassBlock);
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(lowest, zero)) != 0)
        all_ones += ZeroColumnsIn(at, kPassBlock);
      AddNibbles(n.low, n.high, b);
    }
    SpillBytes(b, histogram);
  }
  uint64_t counted = 0;
  for (uint32_t errors = 0; errors <= kMostErrors; ++errors) counted += histogram[errors];
  // The columns after the last whole block, scanned plainly: its fields cover the columns before
  // its first code 3, as the blocks' cover theirs.
  const ColumnScan rest = ScanColumnsPortable(columns.subspan(i * kColumnBytes));
  scan.column_sum = LaneSum(totals.sums) + rest.column_sum;
  scan.all_ones = all_ones + rest.all_ones;
  scan.excluded = static_cast<uint32_t>(i - counted) + rest.excluded;
  if (rest.first_invalid) {
    scan.first_invalid = static_cast<uint32_t>(i) + *rest.first_invalid;
    return false;
  }
  HistogramPortable(w_scalar, bytes, i, count, histogram);
  AddHistogram(histogram, tally);
  return true;
}

SCRUTINY_AVX512_CODE_BEGINS
// Sixteen columns a lane set, 15 sets a block: the errors of a block are taken first (with the
// vector population count where the CPU has it, else with shifts, masks and one multiply), then
// tallied as in the AVX2 kernel: one-hot four-bit counters, emptied into bytes every block, the
// bytes into the histogram every 17 blocks. An excluded column's errors are all ones: its
// one-hot bit leaves both registers.
constexpr size_t kLanes512 = 16;
constexpr size_t kBlock512 = kLanes512 * kStepsPerNibble;

struct ByteCounters512 {
  __m512i even_low, odd_low, even_high, odd_high;
};

SCRUTINY_TARGET("avx512f,avx512bw")
void SpillBytes512(const ByteCounters512& b, ErrorHistogram& histogram) {
  alignas(64) uint8_t bytes[4][64];
  _mm512_store_si512(bytes[0], b.even_low);
  _mm512_store_si512(bytes[1], b.odd_low);
  _mm512_store_si512(bytes[2], b.even_high);
  _mm512_store_si512(bytes[3], b.odd_high);
  SpillStoredBytes(bytes, histogram);
}

// The differing fields of matches 1-14, one bit each at the field's low bit.
SCRUTINY_TARGET("avx512f")
__attribute__((always_inline)) inline __m512i DifferingFields(__m512i differ) {
  const __m512i fields14_low = _mm512_set1_epi32(static_cast<int>(kMatch14LowBits));
  return _mm512_and_si512(_mm512_or_si512(differ, _mm512_srli_epi32(differ, 1)), fields14_low);
}

// Stores the errors of the set (all ones where excluded); gives its columns of fifteen hits.
SCRUTINY_TARGET("avx512f")
__attribute__((always_inline)) inline uint32_t StoreErrors(__m512i c, __m512i differ,
                                                           __m512i errors, uint32_t* out) {
  const __m512i mark = _mm512_set1_epi32(static_cast<int>(screen::kExclusionMark));
  const __m512i match15 = _mm512_set1_epi32(static_cast<int>(screen::kMatch15Field));
  const __mmask16 excluded = _mm512_cmpeq_epi32_mask(_mm512_and_si512(c, mark), mark);
  const __mmask16 none = _mm512_mask_cmpeq_epi32_mask(static_cast<__mmask16>(~excluded), errors,
                                                      _mm512_setzero_si512());
  _mm512_storeu_si512(out, _mm512_mask_mov_epi32(errors, excluded, _mm512_set1_epi32(-1)));
  return static_cast<uint32_t>(
      __builtin_popcount(_mm512_mask_testn_epi32_mask(none, differ, match15)));
}

SCRUTINY_TARGET("avx512f,avx512vpopcntdq")
uint32_t BlockErrorsPopcount(const uint8_t* bytes, uint32_t w, uint32_t* errors) {
  const __m512i winning = _mm512_set1_epi32(static_cast<int>(w));
  uint32_t all_fifteen = 0;
  for (size_t set = 0; set < kStepsPerNibble; ++set) {
    const __m512i c = _mm512_loadu_si512(bytes + 4 * kLanes512 * set);
    const __m512i differ = _mm512_xor_si512(c, winning);
    all_fifteen += StoreErrors(c, differ, _mm512_popcnt_epi32(DifferingFields(differ)),
                               errors + kLanes512 * set);
  }
  return all_fifteen;
}

SCRUTINY_TARGET("avx512f")
uint32_t BlockErrorsArithmetic(const uint8_t* bytes, uint32_t w, uint32_t* errors) {
  const __m512i winning = _mm512_set1_epi32(static_cast<int>(w));
  const __m512i pairs_mask = _mm512_set1_epi32(0x33333333),
                bytes_mask = _mm512_set1_epi32(0x0F0F0F0F);
  const __m512i byte_sum = _mm512_set1_epi32(0x01010101);
  uint32_t all_fifteen = 0;
  for (size_t set = 0; set < kStepsPerNibble; ++set) {
    const __m512i c = _mm512_loadu_si512(bytes + 4 * kLanes512 * set);
    const __m512i differ = _mm512_xor_si512(c, winning);
    const __m512i fields = DifferingFields(differ);
    const __m512i pairs =
        _mm512_and_si512(_mm512_add_epi32(fields, _mm512_srli_epi32(fields, 2)), pairs_mask);
    const __m512i nibbles =
        _mm512_and_si512(_mm512_add_epi32(pairs, _mm512_srli_epi32(pairs, 4)), bytes_mask);
    const __m512i counted = _mm512_srli_epi32(_mm512_mullo_epi32(nibbles, byte_sum), 24);
    all_fifteen += StoreErrors(c, differ, counted, errors + kLanes512 * set);
  }
  return all_fifteen;
}

using BlockErrors = uint32_t (*)(const uint8_t* bytes, uint32_t w, uint32_t* errors);

// What the test's scan keeps over the blocks when it is taken in the count's pass: the column
// sum, the columns that are not zero, the fields that c & (c >> 1) shows code 3 in.
struct PassScan512 {
  __m512i sums, nonzero, code3;
};

// The scan of the blocks' `done` columns completed with the columns after them, scanned plainly:
// their fields cover the columns before their first code 3, as the blocks' cover theirs. False
// where one of them holds code 3.
SCRUTINY_TARGET("avx512f")
bool ScanTheRest(Bytes columns, size_t done, const PassScan512& parts,
                 const ErrorHistogram& histogram, ColumnScan& scan) {
  uint64_t counted = 0;
  for (uint32_t errors = 0; errors <= kMostErrors; ++errors) counted += histogram[errors];
  const ColumnScan rest = ScanColumnsPortable(columns.subspan(done * kColumnBytes));
  scan.column_sum = LaneSum(parts.sums) + rest.column_sum;
  scan.all_ones = static_cast<uint32_t>(done) - LaneSum(parts.nonzero) + rest.all_ones;
  scan.excluded = static_cast<uint32_t>(done - counted) + rest.excluded;
  if (!rest.first_invalid) return true;
  scan.first_invalid = static_cast<uint32_t>(done) + *rest.first_invalid;
  return false;
}

// With a scan, the test's scan is taken in the same pass: the columns are read again from the
// first level of cache as their errors are tallied. The excluded columns are those the histogram
// of errors 0-14 leaves; where a block shows code 3 (in an excluded column it is no fault, but
// rare as well), the file is scanned and counted apart. Returns false, with the scan given and
// the tally untouched, where a column without the mark holds code 3.
template <bool kNoteNear>
SCRUTINY_TARGET("avx512f,avx512bw")
bool Avx512Kernel(BlockErrors block_errors, screen::PackedColumn winning, Bytes columns,
                  HitTally& tally, const NearColumns* near, ColumnScan* scan = nullptr) {
  const uint32_t w = WinningForCount(winning);
  const size_t count = columns.size() / kColumnBytes;
  const uint8_t* bytes = columns.data();
  const __m512i nibbles = _mm512_set1_epi32(0x0F0F0F0F);
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i high_base = _mm512_set1_epi32(32);
  const __m512i near_bound = _mm512_set1_epi32(kNoteNear ? static_cast<int>(near->most_errors) : 0);
  const __m512i zero = _mm512_setzero_si512();
  alignas(64) uint32_t errors[kBlock512];
  std::vector<uint16_t> near_masks(kNoteNear ? count / kLanes512 : 0);

  const __m512i low_bits = _mm512_set1_epi32(static_cast<int>(kMatchLowBits));
  PassScan512 parts{zero, zero, zero};

  ErrorHistogram histogram{};
  size_t i = 0;
  while (count - i >= kBlock512) {
    ByteCounters512 b{zero, zero, zero, zero};
    for (int flush = 0; flush < kNibbleFlushesPerByte && count - i >= kBlock512;
         ++flush, i += kBlock512) {
      histogram[kAllFifteen] += block_errors(bytes + 4 * i, w, errors);
      __m512i low = zero, high = zero;
      for (size_t set = 0; set < kStepsPerNibble; ++set) {
        if (scan != nullptr) {
          const __m512i c = _mm512_loadu_si512(bytes + 4 * (i + kLanes512 * set));
          parts.sums = _mm512_add_epi32(parts.sums, c);
          parts.nonzero = _mm512_add_epi32(parts.nonzero, _mm512_min_epu32(c, one));
          parts.code3 = _mm512_or_si512(parts.code3, _mm512_and_si512(c, _mm512_srli_epi32(c, 1)));
        }
        const __m512i e = _mm512_load_si512(errors + kLanes512 * set);
        const __m512i shift = _mm512_slli_epi32(e, 2);
        low = _mm512_add_epi32(low, _mm512_sllv_epi32(one, shift));
        high = _mm512_add_epi32(high, _mm512_sllv_epi32(one, _mm512_sub_epi32(shift, high_base)));
        if constexpr (kNoteNear)
          near_masks[i / kLanes512 + set] = _mm512_cmple_epu32_mask(e, near_bound);
      }
      if (scan != nullptr && _mm512_test_epi32_mask(parts.code3, low_bits) != 0) {
        *scan = ScanColumnsAvx512(columns);
        if (scan->first_invalid) return false;
        Avx512Kernel<false>(block_errors, winning, columns, tally, nullptr);
        return true;
      }
      b.even_low = _mm512_add_epi8(b.even_low, _mm512_and_si512(low, nibbles));
      b.odd_low = _mm512_add_epi8(b.odd_low, _mm512_and_si512(_mm512_srli_epi32(low, 4), nibbles));
      b.even_high = _mm512_add_epi8(b.even_high, _mm512_and_si512(high, nibbles));
      b.odd_high =
          _mm512_add_epi8(b.odd_high, _mm512_and_si512(_mm512_srli_epi32(high, 4), nibbles));
    }
    SpillBytes512(b, histogram);
  }
  if (scan != nullptr && !ScanTheRest(columns, i, parts, histogram, *scan)) return false;
  HistogramPortable(w, bytes, i, count, histogram);
  AddHistogram(histogram, tally);
  if constexpr (kNoteNear) {
    for (size_t set = 0; set < i / kLanes512; ++set)
      for (uint32_t lanes = near_masks[set]; lanes != 0; lanes &= lanes - 1)
        near->indices->push_back(static_cast<uint32_t>(set * kLanes512 + __builtin_ctz(lanes)));
    NoteNearPortable(w, bytes, i, count, *near);
  }
  return true;
}

BlockErrors BlockErrorsOf(KernelPath path) {
  return path == KernelPath::kAvx512Popcount ? BlockErrorsPopcount : BlockErrorsArithmetic;
}
SCRUTINY_AVX512_CODE_ENDS

}  // namespace
#endif

namespace {

// The count on a path; with kNoteNear it also notes the near columns.
template <bool kNoteNear>
void ScoreOn(KernelPath path, screen::PackedColumn winning, Bytes columns, HitTally& tally,
             const NearColumns* near) {
#ifdef SCRUTINY_HAS_X86
  switch (path) {
    case KernelPath::kAvx512:
    case KernelPath::kAvx512Popcount:
      Avx512Kernel<kNoteNear>(BlockErrorsOf(path), winning, columns, tally, near);
      return;
    case KernelPath::kAvx2: Avx2Kernel<kNoteNear>(winning, columns, tally, near); return;
    case KernelPath::kPortable: break;
  }
#endif
  (void)path;
  ScoreByBitsPortable(winning, columns, tally);
  if constexpr (kNoteNear)
    NoteNearPortable(WinningForCount(winning), columns.data(), 0, columns.size() / kColumnBytes,
                     *near);
}

}  // namespace

void ScoreByBitsOn(KernelPath path, screen::PackedColumn winning, Bytes columns, HitTally& tally) {
  ScoreOn<false>(path, winning, columns, tally, nullptr);
}

ColumnScan ScanAndScoreByBitsOn(KernelPath path, screen::PackedColumn winning, Bytes columns,
                                HitTally& tally) {
  ColumnScan scan;
#ifdef SCRUTINY_HAS_X86
  switch (path) {
    case KernelPath::kAvx512:
    case KernelPath::kAvx512Popcount:
      Avx512Kernel<false>(BlockErrorsOf(path), winning, columns, tally, nullptr, &scan);
      return scan;
    case KernelPath::kAvx2: ScanAndCountAvx2(winning, columns, tally, scan); return scan;
    case KernelPath::kPortable: break;
  }
#endif
  scan = ScanColumnsOn(path, columns);
  if (!scan.first_invalid) ScoreByBitsOn(path, winning, columns, tally);
  return scan;
}

ColumnScan ScanAndScoreByBits(screen::PackedColumn winning, Bytes columns, HitTally& tally) {
  return ScanAndScoreByBitsOn(ActivePath(), winning, columns, tally);
}

void ScoreByBitsNotingNear(screen::PackedColumn winning, Bytes columns, HitTally& tally,
                           const NearColumns& near) {
  ScoreOn<true>(ActivePath(), winning, columns, tally, &near);
}

void ScoreByBits(screen::PackedColumn winning, Bytes columns, HitTally& tally) {
  ScoreByBitsOn(ActivePath(), winning, columns, tally);
}

}  // namespace scrutiny
