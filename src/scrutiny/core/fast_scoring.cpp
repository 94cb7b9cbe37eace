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

// Four times the differing fields of a nibble (two fields) of column ^ winning.
// clang-format off
alignas(32) constexpr int8_t kFourTimesFields[32] = {
    0, 4, 4, 4, 4, 8, 8, 8, 4, 8, 8, 8, 4, 8, 8, 8,
    0, 4, 4, 4, 4, 8, 8, 8, 4, 8, 8, 8, 4, 8, 8, 8,
};
// clang-format on

SCRUTINY_TARGET("avx2") uint32_t HorizontalSum(__m256i v) {
  alignas(32) uint32_t lanes[kLanes];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
  uint32_t sum = 0;
  for (uint32_t lane : lanes) sum += lane;  // mod 2^32
  return sum;
}

// Lanes of a ps movemask, one bit a lane.
void NoteLanes(int lanes, uint32_t first, std::vector<uint32_t>& indices) {
  for (uint32_t lane = 0; lane < kLanes; ++lane)
    if ((lanes >> lane) & 1) indices.push_back(first + lane);
}

// The lanes of no errors (a movemask, four bits a lane): those whose fifteenth match is right too.
SCRUTINY_TARGET("avx2") void CountAllFifteen(__m256i x, int zero_lanes, ErrorHistogram& histogram) {
  alignas(32) uint32_t lanes[kLanes];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), x);
  for (size_t lane = 0; lane < kLanes; ++lane)
    if (((zero_lanes >> (4 * lane)) & 1) && (lanes[lane] & screen::kMatch15Field) == 0)
      ++histogram[kAllFifteen];
}

// With kNoteNear, the columns of at most near->most_errors errors are noted as well: one compare
// more a step. With a scan, the test's scan is taken in the same pass: the column sum, the
// columns of no errors and the marked ones added up, the code-3 fields of the unmarked ones
// gathered; where there are any, the pass ends, the scan is taken again on its own (it finds the
// first) and the tally is left as it was. Returns whether it counted.
template <bool kNoteNear>
SCRUTINY_TARGET("avx2")
bool Avx2Kernel(screen::PackedColumn winning, Bytes columns, HitTally& tally,
                const NearColumns* near, ColumnScan* scan = nullptr) {
  const uint32_t w_scalar = WinningForCount(winning);
  const size_t count = columns.size() / kColumnBytes;
  const uint8_t* bytes = columns.data();
  const __m256i w = _mm256_set1_epi32(static_cast<int>(w_scalar));
  const __m256i fields14 = _mm256_set1_epi32(0x0FFFFFFF);  // matches 1-14
  const __m256i nibbles = _mm256_set1_epi32(0x0F0F0F0F);
  const __m256i table = _mm256_load_si256(reinterpret_cast<const __m256i*>(kFourTimesFields));
  const __m256i byte_ones = _mm256_set1_epi8(1);
  const __m256i word_ones = _mm256_set1_epi16(1);
  const __m256i mark = _mm256_set1_epi32(static_cast<int>(screen::kExclusionMark));
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i high_base = _mm256_set1_epi32(32);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i near_bound =
      _mm256_set1_epi32(kNoteNear ? 4 * static_cast<int>(near->most_errors) + 1 : 0);

  const __m256i low_bits = _mm256_set1_epi32(static_cast<int>(kMatchLowBits));

  // One byte of lanes a step, gone through after the loop: no call inside it.
  std::vector<uint8_t> near_masks(kNoteNear ? count / kLanes : 0);

  ErrorHistogram histogram{};
  __m256i sums = zero, zeros = zero, marks = zero, invalid = zero;  // with a scan
  size_t i = 0;
  while (count - i >= kLanes) {
    ByteCounters b{zero, zero, zero, zero};
    for (int flush = 0; flush < kNibbleFlushesPerByte && count - i >= kLanes; ++flush) {
      __m256i low = zero, high = zero;
      for (int step = 0; step < kStepsPerNibble && count - i >= kLanes; ++step, i += kLanes) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 4 * i));
        const __m256i x = _mm256_xor_si256(c, w);
        const __m256i xm = _mm256_and_si256(x, fields14);
        const __m256i per_byte = _mm256_add_epi8(
            _mm256_shuffle_epi8(table, _mm256_and_si256(xm, nibbles)),
            _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi32(xm, 4), nibbles)));
        __m256i shift = _mm256_madd_epi16(_mm256_maddubs_epi16(per_byte, byte_ones), word_ones);
        const __m256i excluded = _mm256_cmpeq_epi32(_mm256_and_si256(c, mark), mark);
        const int zero_lanes = _mm256_movemask_epi8(_mm256_cmpeq_epi32(shift, zero));
        if constexpr (kNoteNear) {
          const int near_lanes = _mm256_movemask_ps(_mm256_castsi256_ps(
              _mm256_andnot_si256(excluded, _mm256_cmpgt_epi32(near_bound, shift))));
          near_masks[i / kLanes] = static_cast<uint8_t>(near_lanes);
        }
        // An excluded column shifts by all ones: its one-hot bit leaves both registers.
        shift = _mm256_or_si256(shift, excluded);
        low = _mm256_add_epi32(low, _mm256_sllv_epi32(one, shift));
        high = _mm256_add_epi32(high, _mm256_sllv_epi32(one, _mm256_sub_epi32(shift, high_base)));
        if (zero_lanes != 0) {
          const int sound = zero_lanes & ~_mm256_movemask_epi8(excluded);
          if (sound != 0) CountAllFifteen(x, sound, histogram);
        }
        if (scan != nullptr) {
          sums = _mm256_add_epi32(sums, c);
          zeros = _mm256_sub_epi32(zeros, _mm256_cmpeq_epi32(c, zero));
          marks = _mm256_sub_epi32(marks, excluded);
          const __m256i code3 =
              _mm256_and_si256(_mm256_and_si256(c, _mm256_srli_epi32(c, 1)), low_bits);
          invalid = _mm256_or_si256(invalid, _mm256_andnot_si256(excluded, code3));
        }
      }
      if (scan != nullptr && !_mm256_testz_si256(invalid, invalid)) {
        *scan = ScanColumnsAvx2(columns);
        return false;
      }
      b.even_low = _mm256_add_epi8(b.even_low, _mm256_and_si256(low, nibbles));
      b.odd_low = _mm256_add_epi8(b.odd_low, _mm256_and_si256(_mm256_srli_epi32(low, 4), nibbles));
      b.even_high = _mm256_add_epi8(b.even_high, _mm256_and_si256(high, nibbles));
      b.odd_high =
          _mm256_add_epi8(b.odd_high, _mm256_and_si256(_mm256_srli_epi32(high, 4), nibbles));
    }
    SpillBytes(b, histogram);
  }
  if (scan != nullptr) {
    // The columns after the last whole step, scanned plainly: its fields cover the columns
    // before its first code 3, as the vector part's cover theirs.
    const ColumnScan rest = ScanColumnsPortable(columns.subspan(i * kColumnBytes));
    scan->column_sum = HorizontalSum(sums) + rest.column_sum;
    scan->all_ones = HorizontalSum(zeros) + rest.all_ones;
    scan->excluded = HorizontalSum(marks) + rest.excluded;
    if (rest.first_invalid) {
      scan->first_invalid = static_cast<uint32_t>(i) + *rest.first_invalid;
      return false;
    }
  }
  HistogramPortable(w_scalar, bytes, i, count, histogram);
  AddHistogram(histogram, tally);
  if constexpr (kNoteNear) {
    for (size_t step = 0; step < near_masks.size(); ++step)
      if (near_masks[step] != 0)
        NoteLanes(near_masks[step], static_cast<uint32_t>(step * kLanes), *near->indices);
    NoteNearPortable(w_scalar, bytes, i, count, *near);
  }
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

template <bool kNoteNear>
SCRUTINY_TARGET("avx512f,avx512bw")
void Avx512Kernel(BlockErrors block_errors, screen::PackedColumn winning, Bytes columns,
                  HitTally& tally, const NearColumns* near) {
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

  ErrorHistogram histogram{};
  size_t i = 0;
  while (count - i >= kBlock512) {
    ByteCounters512 b{zero, zero, zero, zero};
    for (int flush = 0; flush < kNibbleFlushesPerByte && count - i >= kBlock512;
         ++flush, i += kBlock512) {
      histogram[kAllFifteen] += block_errors(bytes + 4 * i, w, errors);
      __m512i low = zero, high = zero;
      for (size_t set = 0; set < kStepsPerNibble; ++set) {
        const __m512i e = _mm512_load_si512(errors + kLanes512 * set);
        const __m512i shift = _mm512_slli_epi32(e, 2);
        low = _mm512_add_epi32(low, _mm512_sllv_epi32(one, shift));
        high = _mm512_add_epi32(high, _mm512_sllv_epi32(one, _mm512_sub_epi32(shift, high_base)));
        if constexpr (kNoteNear)
          near_masks[i / kLanes512 + set] = _mm512_cmple_epu32_mask(e, near_bound);
      }
      b.even_low = _mm512_add_epi8(b.even_low, _mm512_and_si512(low, nibbles));
      b.odd_low = _mm512_add_epi8(b.odd_low, _mm512_and_si512(_mm512_srli_epi32(low, 4), nibbles));
      b.even_high = _mm512_add_epi8(b.even_high, _mm512_and_si512(high, nibbles));
      b.odd_high =
          _mm512_add_epi8(b.odd_high, _mm512_and_si512(_mm512_srli_epi32(high, 4), nibbles));
    }
    SpillBytes512(b, histogram);
  }
  HistogramPortable(w, bytes, i, count, histogram);
  AddHistogram(histogram, tally);
  if constexpr (kNoteNear) {
    for (size_t set = 0; set < i / kLanes512; ++set)
      for (uint32_t lanes = near_masks[set]; lanes != 0; lanes &= lanes - 1)
        near->indices->push_back(static_cast<uint32_t>(set * kLanes512 + __builtin_ctz(lanes)));
    NoteNearPortable(w, bytes, i, count, *near);
  }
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
      return Avx512Kernel<kNoteNear>(BlockErrorsOf(path), winning, columns, tally, near);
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
  if (path == KernelPath::kAvx2) {
    Avx2Kernel<false>(winning, columns, tally, nullptr, &scan);
    return scan;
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
