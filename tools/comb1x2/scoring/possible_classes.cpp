#include "comb1x2/scoring/possible_classes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "comb1x2/scoring/possible_class_runs.h"
#include "screen/packed_column.h"
#include "scrutiny/core/fast_scoring.h"
#include "scrutiny/core/x86_vectors.h"

namespace comb1x2 {
namespace {

constexpr int kMatch15 = 14;

uint32_t ClassOf(const ClassRule& rule, uint32_t column) {
  if (screen::IsExcluded(column)) return rule.Dump();
  const uint32_t errors =
      scrutiny::ErrorsByBits(column & rule.known_mask, rule.known & rule.known_mask);
  if (errors > kMostPossibleErrors) return rule.Dump();
  uint32_t index = 0;
  if (rule.fields_side_by_side) {
    for (size_t u = 0; u < rule.unknown.size(); ++u)
      index |= static_cast<uint32_t>(screen::SignOfMatch(column, rule.unknown[u])) << (2 * u);
  } else {
    for (int m : rule.unknown)
      index = index * 3 + std::min<uint32_t>(screen::SignOfMatch(column, m), 2);
  }
  uint32_t row = rule.ExactRows() + errors - 1;
  if (errors == 0)
    row = rule.match15_known ? ((column ^ rule.known) & screen::kMatch15Field) == 0
                             : std::min<uint32_t>(screen::SignOfMatch(column, kMatch15), 2);
  return row * rule.cells + index;
}

size_t ClassesPortable(const ClassRule& rule, const uint8_t* bytes, size_t from, size_t to,
                       uint32_t* classes) {
  size_t written = 0;
  for (size_t i = from; i < to; ++i) {
    const uint32_t cls = ClassOf(rule, screen::ColumnFromBytes(bytes + 4 * i));
    if (cls != rule.Dump()) classes[written++] = cls;
  }
  return written;
}

#ifdef SCRUTINY_HAS_X86
// For each mask of eight lanes, the lanes set in it, in order, one byte each (the rest 0): the
// permutation that packs those lanes to the front, as AVX2 has no compressing store.
constexpr std::array<uint64_t, 256> LeftPackTable() {
  std::array<uint64_t, 256> table{};
  for (uint32_t mask = 0; mask < 256; ++mask) {
    int packed = 0;
    for (uint64_t lane = 0; lane < 8; ++lane)
      if ((mask >> lane) & 1) table[mask] |= lane << (8 * packed++);
  }
  return table;
}
constexpr std::array<uint64_t, 256> kLeftPack = LeftPackTable();

// The lanes set in each mask of eight: a look-up, as the population count instruction is not
// part of AVX2 and its portable stand-in is a long chain of its own in this loop.
constexpr std::array<uint8_t, 256> LanesSetTable() {
  std::array<uint8_t, 256> table{};
  for (uint32_t mask = 0; mask < 256; ++mask)
    for (uint32_t lane = 0; lane < 8; ++lane) table[mask] += (mask >> lane) & 1;
  return table;
}
constexpr std::array<uint8_t, 256> kLanesSet = LanesSetTable();

// For each nibble, how many of its two fields are not 0.
constexpr std::array<uint8_t, 16> FieldsSetTable() {
  std::array<uint8_t, 16> table{};
  for (uint8_t nibble = 0; nibble < 16; ++nibble)
    table[nibble] = static_cast<uint8_t>(((nibble & 3) != 0) + ((nibble >> 2) != 0));
  return table;
}
constexpr std::array<uint8_t, 16> kFieldsSet = FieldsSetTable();

// The signs index read two unknown matches at a time: the nibble of their two fields (the
// first's in the low bits) looked up as the base-3 number of the pair, 0-8, in one byte
// shuffle. A code 3 counts as 2, as in the portable reading.
constexpr std::array<uint8_t, 16> PairValues() {
  std::array<uint8_t, 16> values{};
  for (uint8_t nibble = 0; nibble < 16; ++nibble)
    values[nibble] = static_cast<uint8_t>(3 * std::min(nibble & 3, 2) + std::min(nibble >> 2, 2));
  return values;
}
constexpr std::array<uint8_t, 16> kPairValues = PairValues();

// The unknown matches two at a time, as the shifts that bring the first's field to bits 0-1 and
// the second's to bits 2-3; an odd last one alone. Held in vector registers' count form before
// the loop, so that the loop does no more than shift, mask and look up.
struct SignPairs {
  int pairs = 0;
  std::array<int, 7> first{}, second{};  // shift counts
  int single = -1;                       // the shift of the odd last one, or none
};
SignPairs PairsOf(const std::vector<int>& unknown) {
  SignPairs plan;
  size_t u = 0;
  for (; u + 1 < unknown.size(); u += 2, ++plan.pairs) {
    plan.first[plan.pairs] = 2 * unknown[u];
    plan.second[plan.pairs] = 2 * unknown[u + 1] - 2;
  }
  if (u < unknown.size()) plan.single = 2 * unknown[u];
  return plan;
}

// The errors of each lane, from its differing known fields `d`: the fields of each nibble by a
// byte shuffle, the nibbles' counts then added up within each column by two multiply-adds. Its
// constants are the same in every step, so the loops that inline it hold them in registers.
SCRUTINY_TARGET("avx2") __attribute__((always_inline)) inline __m256i KnownErrorsAvx2(__m256i d) {
  const __m256i nibble_mask = _mm256_set1_epi8(0x0F), byte_ones = _mm256_set1_epi8(1);
  const __m256i word_ones = _mm256_set1_epi16(1);
  const __m256i fields_set = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFieldsSet.data())));
  const __m256i low = _mm256_shuffle_epi8(fields_set, _mm256_and_si256(d, nibble_mask));
  const __m256i high =
      _mm256_shuffle_epi8(fields_set, _mm256_and_si256(_mm256_srli_epi32(d, 4), nibble_mask));
  return _mm256_madd_epi16(_mm256_maddubs_epi16(_mm256_add_epi8(low, high), byte_ones), word_ones);
}

SCRUTINY_TARGET("avx2")
size_t ClassesAvx2(const ClassRule& rule, const uint8_t* bytes, size_t count, uint32_t* classes,
                   size_t& classes_written) {
  size_t written = 0;  // held in a register: through the reference, each store would wait on it
  const __m256i known = _mm256_set1_epi32(static_cast<int>(rule.known));
  const __m256i known_mask = _mm256_set1_epi32(static_cast<int>(rule.known_mask));
  const __m256i mark = _mm256_set1_epi32(static_cast<int>(screen::kExclusionMark));
  const __m256i match15 = _mm256_set1_epi32(static_cast<int>(screen::kMatch15Field));
  const __m256i three = _mm256_set1_epi32(3), one = _mm256_set1_epi32(1);
  const __m256i two = _mm256_set1_epi32(2), zero = _mm256_setzero_si256();
  const __m256i twelve = _mm256_set1_epi32(12);
  const __m256i pair_values = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPairValues.data())));
  const SignPairs plan = PairsOf(rule.fields_side_by_side ? std::vector<int>{} : rule.unknown);
  const std::vector<FieldRun> runs =
      rule.fields_side_by_side ? RunsOf(rule.unknown) : std::vector<FieldRun>{};
  __m128i run_shift[kMostSideBySide], run_place[kMostSideBySide];
  __m256i run_mask[kMostSideBySide];
  for (size_t r = 0; r < runs.size(); ++r) {
    run_shift[r] = _mm_cvtsi32_si128(runs[r].shift);
    run_place[r] = _mm_cvtsi32_si128(runs[r].place);
    run_mask[r] = _mm256_set1_epi32(static_cast<int>(runs[r].mask));
  }
  __m128i first[7], second[7];
  for (int p = 0; p < plan.pairs; ++p) {
    first[p] = _mm_cvtsi32_si128(plan.first[p]);
    second[p] = _mm_cvtsi32_si128(plan.second[p]);
  }
  const __m128i single = _mm_cvtsi32_si128(std::max(plan.single, 0));
  const __m256i cells = _mm256_set1_epi32(static_cast<int>(rule.cells));
  const __m128i cell_bits = _mm_cvtsi32_si128(2 * static_cast<int>(rule.unknown.size()));
  const __m256i above_most = _mm256_set1_epi32(kMostPossibleErrors + 1);
  const __m256i error_rows = _mm256_set1_epi32(static_cast<int>(rule.ExactRows() - 1));
  size_t i = 0;
  for (; count - i >= 8; i += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 4 * i));
    const __m256i differ = _mm256_xor_si256(c, known);
    const __m256i errors = KnownErrorsAvx2(_mm256_and_si256(differ, known_mask));
    __m256i index = zero;
    for (size_t r = 0; r < runs.size(); ++r)
      index = _mm256_or_si256(
          index, _mm256_sll_epi32(_mm256_and_si256(_mm256_srl_epi32(c, run_shift[r]), run_mask[r]),
                                  run_place[r]));
    for (int p = 0; p < plan.pairs; ++p) {
      const __m256i nibble =
          _mm256_or_si256(_mm256_and_si256(_mm256_srl_epi32(c, first[p]), three),
                          _mm256_and_si256(_mm256_srl_epi32(c, second[p]), twelve));
      const __m256i pair = _mm256_shuffle_epi8(pair_values, nibble);
      index = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(index, 3), index), pair);
    }
    if (plan.single >= 0) {
      const __m256i sign =
          _mm256_min_epu32(_mm256_and_si256(_mm256_srl_epi32(c, single), three), two);
      index = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(index, 1), index), sign);
    }
    __m256i exact;
    if (rule.match15_known) {
      exact = _mm256_and_si256(one, _mm256_cmpeq_epi32(_mm256_and_si256(differ, match15), zero));
    } else {
      exact = _mm256_min_epu32(_mm256_and_si256(_mm256_srli_epi32(c, 2 * kMatch15), three), two);
    }
    const __m256i row = _mm256_blendv_epi8(_mm256_add_epi32(errors, error_rows), exact,
                                           _mm256_cmpeq_epi32(errors, zero));
    // Side by side the cells are a power of two: a shift places the row.
    const __m256i cls = _mm256_add_epi32(rule.fields_side_by_side ? _mm256_sll_epi32(row, cell_bits)
                                                                  : _mm256_mullo_epi32(row, cells),
                                         index);
    const __m256i can_win_lanes =
        _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(c, mark), mark),
                            _mm256_cmpgt_epi32(above_most, errors));
    // Only the lanes that can win are written, packed to the front: the tally then skips the
    // many columns that can win nothing (they would all add to one counter, one after another).
    // The store may write up to eight lanes; there is room, as written <= i.
    const uint32_t can_win =
        static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(can_win_lanes)));
    const __m256i lanes = _mm256_cvtepu8_epi32(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kLeftPack[can_win])));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(classes + written),
                        _mm256_permutevar8x32_epi32(cls, lanes));
    written += kLanesSet[can_win];
  }
  classes_written += written;
  return i;
}

// The test's scan taken along in registers: the column sum, the all-ones and excluded counts
// (each going down by one per column), and the fields' low bits and high bits together of the
// columns without the mark, which hold code 3 where they meet the low bit of a field.
struct VectorScan {
  __m256i sums, zeros, marks, both_bits;
};

// The usual shape in a lean loop of its own: the fields side by side in at most kMostLeanRuns
// runs, the runs and whether match 15 is known fixed at compile time, so that every constant
// stays in a register and the loop has no branch but its own; where kScan, the test's scan too.
template <bool kScan, bool kMatch15Known, size_t kRuns>
SCRUTINY_TARGET("avx2")
size_t
    LeanClassesAvx2(const ClassRule& rule, const std::vector<FieldRun>& runs, const uint8_t* bytes,
                    size_t count, uint32_t* classes, size_t& classes_written, VectorScan* scan) {
  size_t written = 0;
  __m256i sums = _mm256_setzero_si256(), zeros = sums, marks = sums, both_bits = sums;
  const __m256i known = _mm256_set1_epi32(static_cast<int>(rule.known));
  const __m256i known_mask = _mm256_set1_epi32(static_cast<int>(rule.known_mask));
  const __m256i mark = _mm256_set1_epi32(static_cast<int>(screen::kExclusionMark));
  const __m256i match15 = _mm256_set1_epi32(static_cast<int>(screen::kMatch15Field));
  const __m256i zero = _mm256_setzero_si256();
  __m128i run_shift[kMostLeanRuns], run_place[kMostLeanRuns];
  __m256i run_mask[kMostLeanRuns];
  for (size_t r = 0; r < kRuns; ++r) {
    run_shift[r] = _mm_cvtsi32_si128(runs[r].shift);
    run_place[r] = _mm_cvtsi32_si128(runs[r].place);
    run_mask[r] = _mm256_set1_epi32(static_cast<int>(runs[r].mask));
  }
  const __m128i cell_bits = _mm_cvtsi32_si128(2 * static_cast<int>(rule.unknown.size()));
  const __m256i above_most = _mm256_set1_epi32(kMostPossibleErrors + 1);
  const __m256i error_rows = _mm256_set1_epi32(static_cast<int>(rule.ExactRows() - 1));
  size_t i = 0;
  for (; count - i >= 8; i += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 4 * i));
    const __m256i differ = _mm256_xor_si256(c, known);
    const __m256i errors = KnownErrorsAvx2(_mm256_and_si256(differ, known_mask));
    __m256i index = zero;
    for (size_t r = 0; r < kRuns; ++r) {
      const __m256i run = _mm256_and_si256(_mm256_srl_epi32(c, run_shift[r]), run_mask[r]);
      // The first run goes to the lowest bits of the index: no shift.
      index = r == 0 ? run : _mm256_or_si256(index, _mm256_sll_epi32(run, run_place[r]));
    }
    // Without errors the row is what match 15 says: right (1) or wrong (0), or its sign.
    const __m256i exact =
        kMatch15Known
            ? _mm256_srli_epi32(_mm256_cmpeq_epi32(_mm256_and_si256(differ, match15), zero), 31)
            : _mm256_min_epu32(_mm256_srli_epi32(_mm256_andnot_si256(mark, c), 2 * kMatch15),
                               _mm256_set1_epi32(2));
    const __m256i row = _mm256_blendv_epi8(_mm256_add_epi32(errors, error_rows), exact,
                                           _mm256_cmpeq_epi32(errors, zero));
    const __m256i cls = _mm256_or_si256(_mm256_sll_epi32(row, cell_bits), index);
    const __m256i excluded = _mm256_cmpeq_epi32(_mm256_and_si256(c, mark), mark);
    const __m256i can_win_lanes =
        _mm256_andnot_si256(excluded, _mm256_cmpgt_epi32(above_most, errors));
    if constexpr (kScan) {
      sums = _mm256_add_epi32(sums, c);
      zeros = _mm256_sub_epi32(zeros, _mm256_cmpeq_epi32(c, zero));
      marks = _mm256_sub_epi32(marks, excluded);
      both_bits = _mm256_or_si256(
          both_bits, _mm256_andnot_si256(excluded, _mm256_and_si256(c, _mm256_srli_epi32(c, 1))));
    }
    const uint32_t can_win =
        static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(can_win_lanes)));
    const __m256i lanes = _mm256_cvtepu8_epi32(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kLeftPack[can_win])));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(classes + written),
                        _mm256_permutevar8x32_epi32(cls, lanes));
    written += kLanesSet[can_win];
  }
  if constexpr (kScan) *scan = {sums, zeros, marks, both_bits};
  classes_written += written;
  return i;
}

// The scan of the columns the vector loop took, or none where one of them holds code 3.
SCRUTINY_TARGET("avx2") std::optional<scrutiny::ColumnScan> ScanOf(const VectorScan& vectors) {
  const __m256i invalid = _mm256_and_si256(
      vectors.both_bits, _mm256_set1_epi32(static_cast<int>(scrutiny::kMatchLowBits)));
  if (!_mm256_testz_si256(invalid, invalid)) return std::nullopt;
  scrutiny::ColumnScan scan;
  scan.column_sum = scrutiny::LaneSum(vectors.sums);
  scan.all_ones = scrutiny::LaneSum(vectors.zeros);
  scan.excluded = scrutiny::LaneSum(vectors.marks);
  return scan;
}

using ClassesKernel = size_t (*)(const ClassRule& rule, const uint8_t* bytes, size_t count,
                                 uint32_t* classes, size_t& written, VectorScan* scan);

template <bool kScan, bool kMatch15Known, size_t kRuns>
size_t LeanClassesOf(const ClassRule& rule, const uint8_t* bytes, size_t count, uint32_t* classes,
                     size_t& written, VectorScan* scan) {
  return LeanClassesAvx2<kScan, kMatch15Known, kRuns>(rule, RunsOf(rule.unknown), bytes, count,
                                                      classes, written, scan);
}

// The lean loops by scan or not, match 15 known or not, and the number of runs.
template <bool kScan, bool kMatch15Known, size_t... kRuns>
constexpr std::array<ClassesKernel, sizeof...(kRuns)> LeanKernels(std::index_sequence<kRuns...>) {
  return {&LeanClassesOf<kScan, kMatch15Known, kRuns>...};
}
using LeanKernelRow = std::array<ClassesKernel, kMostLeanRuns + 1>;
constexpr std::array<std::array<LeanKernelRow, 2>, 2> kLeanKernels = {{
    {LeanKernels<false, false>(std::make_index_sequence<kMostLeanRuns + 1>()),
     LeanKernels<false, true>(std::make_index_sequence<kMostLeanRuns + 1>())},
    {LeanKernels<true, false>(std::make_index_sequence<kMostLeanRuns + 1>()),
     LeanKernels<true, true>(std::make_index_sequence<kMostLeanRuns + 1>())},
}};

// The lean AVX2 loop, told as the AVX-512 one tells its pass. Pre: the rule has a lean loop.
LeanPass LeanPassAvx2(const ClassRule& rule, bool scan, const uint8_t* bytes, size_t count,
                      uint32_t* classes) {
  LeanPass pass;
  VectorScan vectors;
  pass.done = kLeanKernels[scan][rule.match15_known][LeanRunsOf(rule)](
      rule, bytes, count, classes, pass.written, scan ? &vectors : nullptr);
  if (!scan) return pass;
  const std::optional<scrutiny::ColumnScan> figures = ScanOf(vectors);
  pass.holds_code_3 = !figures;
  if (figures) pass.scan = *figures;
  return pass;
}
#endif

// The lean loop of the widest vector path, where the path and the rule have one.
std::optional<LeanPass> LeanPassOf(scrutiny::KernelPath path, const ClassRule& rule, bool scan,
                                   scrutiny::Bytes columns, uint32_t* classes) {
  const size_t count = columns.size() / scrutiny::kColumnBytes;
  if (LeanRunsOf(rule) > kMostLeanRuns) return std::nullopt;
  switch (path) {
    case scrutiny::KernelPath::kAvx512:
    case scrutiny::KernelPath::kAvx512Popcount:
      return LeanClassesAvx512(rule, path == scrutiny::KernelPath::kAvx512Popcount, scan,
                               columns.data(), count, classes);
#ifdef SCRUTINY_HAS_X86
    case scrutiny::KernelPath::kAvx2:
      return LeanPassAvx2(rule, scan, columns.data(), count, classes);
#endif
    default: return std::nullopt;
  }
}

}  // namespace

std::vector<FieldRun> RunsOf(const std::vector<int>& unknown) {
  std::vector<FieldRun> runs;
  for (size_t u = 0; u < unknown.size(); ++u) {
    if (u > 0 && unknown[u] == unknown[u - 1] + 1) {
      runs.back().mask = (runs.back().mask << 2) | 3;
      continue;
    }
    runs.push_back({2 * unknown[u], 3, static_cast<int>(2 * u)});
  }
  return runs;
}

size_t LeanRunsOf(const ClassRule& rule) {
  return rule.fields_side_by_side ? RunsOf(rule.unknown).size() : kMostLeanRuns + 1;
}

ClassRule WithUnknownMatches(ClassRule rule, const std::vector<int>& unknown) {
  rule.known_mask = 0x0FFFFFFF;  // the fields of matches 1-14
  rule.match15_known = true;
  rule.unknown.clear();
  for (int m : unknown) {
    if (m == kMatch15) {
      rule.match15_known = false;
      continue;
    }
    rule.known_mask &= ~(3u << (2 * m));
    rule.unknown.push_back(m);
  }
  rule.fields_side_by_side = rule.unknown.size() <= kMostSideBySide;
  rule.cells = 1;
  for (size_t u = 0; u < rule.unknown.size(); ++u) rule.cells *= rule.fields_side_by_side ? 4 : 3;
  return rule;
}

ClassRule InBaseThree(ClassRule rule) {
  if (!rule.fields_side_by_side) return rule;
  rule.fields_side_by_side = false;
  rule.cells = 1;
  for (size_t u = 0; u < rule.unknown.size(); ++u) rule.cells *= 3;
  return rule;
}

std::vector<uint32_t> InBaseThree(const ClassRule& rule, std::vector<uint32_t> counts) {
  if (!rule.fields_side_by_side) return counts;  // moved: the largest tables are in base 3
  const ClassRule three = InBaseThree(rule);
  // The base-3 cell of every side-by-side index.
  std::vector<uint32_t> cell_of(rule.cells);
  for (uint32_t index = 0; index < rule.cells; ++index)
    for (size_t u = 0; u < rule.unknown.size(); ++u)
      cell_of[index] = cell_of[index] * 3 + std::min<uint32_t>((index >> (2 * u)) & 3, 2);
  std::vector<uint32_t> by_signs(three.Dump());
  for (uint32_t row = 0; row < rule.Rows(); ++row)
    for (uint32_t index = 0; index < rule.cells; ++index)
      by_signs[size_t{row} * three.cells + cell_of[index]] +=
          counts[size_t{row} * rule.cells + index];
  return by_signs;
}

size_t ClassesOf(scrutiny::KernelPath path, const ClassRule& rule, scrutiny::Bytes columns,
                 uint32_t* classes) {
  const size_t count = columns.size() / scrutiny::kColumnBytes;
  size_t done = 0, written = 0;
  if (const std::optional<LeanPass> pass = LeanPassOf(path, rule, false, columns, classes)) {
    done = pass->done;
    written = pass->written;
  }
#ifdef SCRUTINY_HAS_X86
  // The general AVX2 loop serves the other rules on the AVX-512 paths too.
  else if (path >= scrutiny::KernelPath::kAvx2) {
    done = ClassesAvx2(rule, columns.data(), count, classes, written);
  }
#endif
  return written + ClassesPortable(rule, columns.data(), done, count, classes + written);
}

size_t ScanAndClassesOf(scrutiny::KernelPath path, const ClassRule& rule, scrutiny::Bytes columns,
                        uint32_t* classes, scrutiny::ColumnScan& scan) {
  const std::optional<LeanPass> pass = LeanPassOf(path, rule, true, columns, classes);
  if (pass && !pass->holds_code_3) {
    const scrutiny::ColumnScan rest =
        scrutiny::ScanColumnsPortable(columns.subspan(4 * pass->done));
    if (!rest.first_invalid) {
      scan = pass->scan;
      scan.column_sum += rest.column_sum;
      scan.all_ones += rest.all_ones;
      scan.excluded += rest.excluded;
      const size_t count = columns.size() / scrutiny::kColumnBytes;
      return pass->written +
             ClassesPortable(rule, columns.data(), pass->done, count, classes + pass->written);
    }
  }
  // The scan first and the classes after it, while the columns are still in the first-level
  // cache; also where a column holds code 3, so that the scan tells the first as the test's does.
  scan = scrutiny::ScanColumnsOn(path, columns);
  return scan.first_invalid ? 0 : ClassesOf(path, rule, columns, classes);
}

}  // namespace comb1x2
