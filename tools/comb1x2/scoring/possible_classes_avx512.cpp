// The lean classes loop on AVX-512: sixteen columns a step, the errors by the vector population
// count where the CPU has it (else by the nibbles' byte shuffle, as on AVX2), the lanes that can
// win packed to the front in a register and stored whole (the compressing store to memory is
// slow on some of these CPUs), and the test's scan taken along with mask registers.
#include <algorithm>
#include <bit>

#include "comb1x2/scoring/possible_class_runs.h"
#include "screen/packed_column.h"
#include "scrutiny/core/x86_vectors.h"

namespace comb1x2 {

#ifdef SCRUTINY_HAS_X86
SCRUTINY_AVX512_CODE_BEGINS
namespace {

constexpr int kMatch15 = 14;

// For each nibble, how many of its two fields are not 0.
constexpr uint8_t kFieldsSet[16] = {0, 1, 1, 1, 1, 2, 2, 2, 1, 2, 2, 2, 1, 2, 2, 2};

// The errors of a block are taken first, by a function of the path's own instructions (the
// vector population count only where the CPU has it), then read back from the first-level cache by
// the loop, which uses no instruction beyond AVX-512 F and BW.
constexpr size_t kSetsABlock = 16;  // of sixteen columns

// The known matches that differ from the partial column, for `sets` sets of sixteen columns.
using BlockErrors = void (*)(const uint8_t* bytes, size_t sets, uint32_t known, uint32_t known_mask,
                             uint32_t* errors);

SCRUTINY_TARGET("avx512f,avx512vpopcntdq")
void BlockErrorsPopcount(const uint8_t* bytes, size_t sets, uint32_t known, uint32_t known_mask,
                         uint32_t* errors) {
  const __m512i k = _mm512_set1_epi32(static_cast<int>(known));
  const __m512i mask = _mm512_set1_epi32(static_cast<int>(known_mask));
  const __m512i low_bits = _mm512_set1_epi32(static_cast<int>(scrutiny::kMatchLowBits));
  for (size_t set = 0; set < sets; ++set) {
    const __m512i d =
        _mm512_and_si512(_mm512_xor_si512(_mm512_loadu_si512(bytes + 64 * set), k), mask);
    _mm512_store_si512(errors + 16 * set,
                       _mm512_popcnt_epi32(_mm512_and_si512(
                           _mm512_or_si512(d, _mm512_srli_epi32(d, 1)), low_bits)));
  }
}

SCRUTINY_TARGET("avx512f,avx512bw")
void BlockErrorsShuffle(const uint8_t* bytes, size_t sets, uint32_t known, uint32_t known_mask,
                        uint32_t* errors) {
  const __m512i k = _mm512_set1_epi32(static_cast<int>(known));
  const __m512i mask = _mm512_set1_epi32(static_cast<int>(known_mask));
  const __m512i nibble_mask = _mm512_set1_epi8(0x0F), byte_ones = _mm512_set1_epi8(1);
  const __m512i word_mask = _mm512_set1_epi32(0xFFFF);
  const __m512i fields_set =
      _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kFieldsSet)));
  for (size_t set = 0; set < sets; ++set) {
    const __m512i d =
        _mm512_and_si512(_mm512_xor_si512(_mm512_loadu_si512(bytes + 64 * set), k), mask);
    const __m512i low = _mm512_shuffle_epi8(fields_set, _mm512_and_si512(d, nibble_mask));
    const __m512i high =
        _mm512_shuffle_epi8(fields_set, _mm512_and_si512(_mm512_srli_epi32(d, 4), nibble_mask));
    // Byte pairs added into words, then the two words of each lane.
    const __m512i words = _mm512_maddubs_epi16(_mm512_add_epi8(low, high), byte_ones);
    _mm512_store_si512(
        errors + 16 * set,
        _mm512_and_si512(_mm512_add_epi32(words, _mm512_srli_epi32(words, 16)), word_mask));
  }
}

template <bool kScan, bool kMatch15Known, size_t kRuns>
SCRUTINY_TARGET("avx512f,avx512bw,popcnt")
LeanPass LeanLoop(BlockErrors block_errors, const ClassRule& rule, const uint8_t* bytes,
                  size_t count, uint32_t* classes) {
  const std::vector<FieldRun> runs = RunsOf(rule.unknown);
  const __m512i known = _mm512_set1_epi32(static_cast<int>(rule.known));
  const __m512i mark = _mm512_set1_epi32(static_cast<int>(screen::kExclusionMark));
  const __m512i match15 = _mm512_set1_epi32(static_cast<int>(screen::kMatch15Field));
  const __m512i low_bits = _mm512_set1_epi32(static_cast<int>(scrutiny::kMatchLowBits));
  const __m512i zero = _mm512_setzero_si512(), one = _mm512_set1_epi32(1);
  const __m512i two = _mm512_set1_epi32(2);
  __m128i run_shift[kMostLeanRuns], run_place[kMostLeanRuns];
  __m512i run_mask[kMostLeanRuns];
  for (size_t r = 0; r < kRuns; ++r) {
    run_shift[r] = _mm_cvtsi32_si128(runs[r].shift);
    run_place[r] = _mm_cvtsi32_si128(runs[r].place);
    run_mask[r] = _mm512_set1_epi32(static_cast<int>(runs[r].mask));
  }
  const __m128i cell_bits = _mm_cvtsi32_si128(2 * static_cast<int>(rule.unknown.size()));
  const __m512i above_most = _mm512_set1_epi32(kMostPossibleErrors + 1);
  const __m512i error_rows = _mm512_set1_epi32(static_cast<int>(rule.ExactRows() - 1));
  __m512i sums = zero, both_bits = zero;
  uint32_t all_ones = 0, excluded_columns = 0;
  alignas(64) uint32_t block[16 * kSetsABlock];
  size_t written = 0, i = 0, in_block = 0, sets = 0;
  for (; count - i >= 16; i += 16, ++in_block) {
    if (in_block == sets) {
      sets = std::min(kSetsABlock, (count - i) / 16);
      block_errors(bytes + 4 * i, sets, rule.known, rule.known_mask, block);
      in_block = 0;
    }
    const __m512i c = _mm512_loadu_si512(bytes + 4 * i);
    const __m512i differ = _mm512_xor_si512(c, known);
    const __m512i errors = _mm512_load_si512(block + 16 * in_block);
    __m512i index = zero;
    for (size_t r = 0; r < kRuns; ++r) {
      const __m512i run = _mm512_and_si512(_mm512_srl_epi32(c, run_shift[r]), run_mask[r]);
      // The first run goes to the lowest bits of the index: no shift.
      index = r == 0 ? run : _mm512_or_si512(index, _mm512_sll_epi32(run, run_place[r]));
    }
    // Without errors the row is what match 15 says: right (1) or wrong (0), or its sign.
    __m512i exact;
    if constexpr (kMatch15Known)
      exact = _mm512_maskz_mov_epi32(
          _mm512_cmpeq_epi32_mask(_mm512_and_si512(differ, match15), zero), one);
    else
      exact = _mm512_min_epu32(_mm512_srli_epi32(_mm512_andnot_si512(mark, c), 2 * kMatch15), two);
    const __m512i row = _mm512_mask_mov_epi32(_mm512_add_epi32(errors, error_rows),
                                              _mm512_cmpeq_epi32_mask(errors, zero), exact);
    const __m512i cls = _mm512_or_si512(_mm512_sll_epi32(row, cell_bits), index);
    const __mmask16 excluded = _mm512_cmpeq_epi32_mask(_mm512_and_si512(c, mark), mark);
    const __mmask16 can_win =
        static_cast<__mmask16>(_mm512_cmpgt_epi32_mask(above_most, errors) & ~excluded);
    if constexpr (kScan) {
      sums = _mm512_add_epi32(sums, c);
      all_ones += static_cast<uint32_t>(
          std::popcount(static_cast<uint32_t>(_mm512_cmpeq_epi32_mask(c, zero))));
      excluded_columns += static_cast<uint32_t>(std::popcount(static_cast<uint32_t>(excluded)));
      both_bits = _mm512_or_si512(
          both_bits,
          _mm512_maskz_and_epi32(static_cast<__mmask16>(~excluded), c, _mm512_srli_epi32(c, 1)));
    }
    // Only the lanes that can win, packed to the front; the store may write all sixteen, and
    // there is room, as written <= i.
    _mm512_storeu_si512(classes + written, _mm512_maskz_compress_epi32(can_win, cls));
    written += static_cast<size_t>(std::popcount(static_cast<uint32_t>(can_win)));
  }
  LeanPass pass{i, written, false, {}};
  if constexpr (kScan) {
    pass.holds_code_3 = _mm512_test_epi32_mask(both_bits, low_bits) != 0;
    pass.scan.column_sum = scrutiny::LaneSum(sums);
    pass.scan.all_ones = all_ones;
    pass.scan.excluded = excluded_columns;
  }
  return pass;
}

using LeanKernel = LeanPass (*)(BlockErrors block_errors, const ClassRule& rule,
                                const uint8_t* bytes, size_t count, uint32_t* classes);

template <bool kScan, bool kMatch15Known, size_t... kRuns>
constexpr std::array<LeanKernel, sizeof...(kRuns)> LoopsByRuns(std::index_sequence<kRuns...>) {
  return {&LeanLoop<kScan, kMatch15Known, kRuns>...};
}
template <bool kScan, bool kMatch15Known>
constexpr auto kLoopsByRuns =
    LoopsByRuns<kScan, kMatch15Known>(std::make_index_sequence<kMostLeanRuns + 1>());

template <bool kScan>
LeanKernel LoopOf(const ClassRule& rule) {
  const size_t runs = LeanRunsOf(rule);
  return rule.match15_known ? kLoopsByRuns<kScan, true>[runs] : kLoopsByRuns<kScan, false>[runs];
}

}  // namespace

LeanPass LeanClassesAvx512(const ClassRule& rule, bool popcount, bool scan, const uint8_t* bytes,
                           size_t count, uint32_t* classes) {
  const LeanKernel loop = scan ? LoopOf<true>(rule) : LoopOf<false>(rule);
  return loop(popcount ? BlockErrorsPopcount : BlockErrorsShuffle, rule, bytes, count, classes);
}
SCRUTINY_AVX512_CODE_ENDS
#else
LeanPass LeanClassesAvx512(const ClassRule&, bool, bool, const uint8_t*, size_t, uint32_t*) {
  return {};
}
#endif

}  // namespace comb1x2
