#include "comb1x2/scoring/possible_classes.h"

#include <array>

#include "screen/packed_column.h"
#include "scrutiny/core/fast_scoring.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define COMB1X2_HAS_X86 1
#endif
// GCC 12 warns inside its own AVX-512 intrinsics, whose unused lanes start undefined on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace comb1x2 {
namespace {

constexpr uint32_t kMatch15Field = 0x30000000u;
constexpr int kMatch15 = 14;

uint32_t ClassOf(const ClassRule& rule, uint32_t column) {
  if (screen::IsExcluded(column)) return rule.Dump();
  const uint32_t errors =
      scrutiny::ErrorsByBits(column & rule.known_mask, rule.known & rule.known_mask);
  if (errors > kMostPossibleErrors) return rule.Dump();
  uint32_t index = 0;
  for (int m : rule.unknown) index = index * 3 + (screen::SignOfMatch(column, m) % 3);
  uint32_t row = rule.ExactRows() + errors - 1;
  if (errors == 0)
    row = rule.match15_known ? ((column ^ rule.known) & kMatch15Field) == 0
                             : screen::SignOfMatch(column, kMatch15) % 3;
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

#ifdef COMB1X2_HAS_X86
// The same rule, lane by lane. A code 3 counts as 0 in the signs, as `% 3` does. Each gives the
// columns it looked at, and adds the classes it wrote to `written`.
__attribute__((target("avx512f"))) size_t ClassesAvx512(const ClassRule& rule, const uint8_t* bytes,
                                                        size_t count, uint32_t* classes,
                                                        size_t& written) {
  const __m512i known = _mm512_set1_epi32(static_cast<int>(rule.known));
  const __m512i known_mask = _mm512_set1_epi32(static_cast<int>(rule.known_mask));
  const __m512i mark = _mm512_set1_epi32(static_cast<int>(screen::kExclusionMark));
  const __m512i match15 = _mm512_set1_epi32(static_cast<int>(kMatch15Field));
  const __m512i three = _mm512_set1_epi32(3), one = _mm512_set1_epi32(1);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i cells = _mm512_set1_epi32(static_cast<int>(rule.cells));
  const __m512i most = _mm512_set1_epi32(kMostPossibleErrors);
  const __m512i error_rows = _mm512_set1_epi32(static_cast<int>(rule.ExactRows() - 1));
  size_t i = 0;
  for (; count - i >= 16; i += 16) {
    const __m512i c = _mm512_loadu_si512(bytes + 4 * i);
    const __m512i differ = _mm512_xor_si512(c, known);
    const __m512i d = _mm512_and_si512(differ, known_mask);
    const __m512i fields = _mm512_and_si512(_mm512_or_si512(d, _mm512_srli_epi32(d, 1)),
                                            _mm512_set1_epi32(0x05555555));
    const __m512i pairs = _mm512_and_si512(_mm512_add_epi32(fields, _mm512_srli_epi32(fields, 2)),
                                           _mm512_set1_epi32(0x33333333));
    const __m512i nibbles = _mm512_and_si512(_mm512_add_epi32(pairs, _mm512_srli_epi32(pairs, 4)),
                                             _mm512_set1_epi32(0x0F0F0F0F));
    const __m512i errors =
        _mm512_srli_epi32(_mm512_mullo_epi32(nibbles, _mm512_set1_epi32(0x01010101)), 24);
    __m512i index = zero;
    for (int m : rule.unknown) {
      const __m512i s = _mm512_and_si512(_mm512_srli_epi32(c, static_cast<unsigned>(2 * m)), three);
      const __m512i sign = _mm512_mask_mov_epi32(s, _mm512_cmpeq_epi32_mask(s, three), zero);
      index = _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(index, 1), index), sign);
    }
    __m512i exact;
    if (rule.match15_known) {
      exact = _mm512_maskz_mov_epi32(_mm512_testn_epi32_mask(differ, match15), one);
    } else {
      const __m512i s = _mm512_and_si512(_mm512_srli_epi32(c, 2 * kMatch15), three);
      exact = _mm512_mask_mov_epi32(s, _mm512_cmpeq_epi32_mask(s, three), zero);
    }
    const __m512i row = _mm512_mask_mov_epi32(_mm512_add_epi32(errors, error_rows),
                                              _mm512_cmpeq_epi32_mask(errors, zero), exact);
    const __m512i cls = _mm512_add_epi32(_mm512_mullo_epi32(row, cells), index);
    const __mmask16 can_win = _mm512_cmple_epu32_mask(errors, most) &
                              _mm512_cmpneq_epi32_mask(_mm512_and_si512(c, mark), mark);
    _mm512_mask_compressstoreu_epi32(classes + written, can_win, cls);  // only those that can win
    written += static_cast<size_t>(__builtin_popcount(can_win));
  }
  return i;
}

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

__attribute__((target("avx2"))) size_t ClassesAvx2(const ClassRule& rule, const uint8_t* bytes,
                                                   size_t count, uint32_t* classes,
                                                   size_t& written) {
  const __m256i known = _mm256_set1_epi32(static_cast<int>(rule.known));
  const __m256i known_mask = _mm256_set1_epi32(static_cast<int>(rule.known_mask));
  const __m256i mark = _mm256_set1_epi32(static_cast<int>(screen::kExclusionMark));
  const __m256i match15 = _mm256_set1_epi32(static_cast<int>(kMatch15Field));
  const __m256i three = _mm256_set1_epi32(3), one = _mm256_set1_epi32(1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i cells = _mm256_set1_epi32(static_cast<int>(rule.cells));
  const __m256i above_most = _mm256_set1_epi32(kMostPossibleErrors + 1);
  const __m256i error_rows = _mm256_set1_epi32(static_cast<int>(rule.ExactRows() - 1));
  size_t i = 0;
  for (; count - i >= 8; i += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 4 * i));
    const __m256i differ = _mm256_xor_si256(c, known);
    const __m256i d = _mm256_and_si256(differ, known_mask);
    const __m256i fields = _mm256_and_si256(_mm256_or_si256(d, _mm256_srli_epi32(d, 1)),
                                            _mm256_set1_epi32(0x05555555));
    const __m256i pairs = _mm256_and_si256(_mm256_add_epi32(fields, _mm256_srli_epi32(fields, 2)),
                                           _mm256_set1_epi32(0x33333333));
    const __m256i nibbles = _mm256_and_si256(_mm256_add_epi32(pairs, _mm256_srli_epi32(pairs, 4)),
                                             _mm256_set1_epi32(0x0F0F0F0F));
    const __m256i errors =
        _mm256_srli_epi32(_mm256_mullo_epi32(nibbles, _mm256_set1_epi32(0x01010101)), 24);
    __m256i index = zero;
    for (int m : rule.unknown) {
      const __m256i s = _mm256_and_si256(_mm256_srli_epi32(c, 2 * m), three);
      const __m256i sign = _mm256_andnot_si256(_mm256_cmpeq_epi32(s, three), s);
      index = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(index, 1), index), sign);
    }
    __m256i exact;
    if (rule.match15_known) {
      exact = _mm256_and_si256(one, _mm256_cmpeq_epi32(_mm256_and_si256(differ, match15), zero));
    } else {
      const __m256i s = _mm256_and_si256(_mm256_srli_epi32(c, 2 * kMatch15), three);
      exact = _mm256_andnot_si256(_mm256_cmpeq_epi32(s, three), s);
    }
    const __m256i row = _mm256_blendv_epi8(_mm256_add_epi32(errors, error_rows), exact,
                                           _mm256_cmpeq_epi32(errors, zero));
    const __m256i cls = _mm256_add_epi32(_mm256_mullo_epi32(row, cells), index);
    const __m256i cannot_win = _mm256_or_si256(
        _mm256_xor_si256(_mm256_cmpgt_epi32(above_most, errors), _mm256_set1_epi32(-1)),
        _mm256_cmpeq_epi32(_mm256_and_si256(c, mark), mark));
    // Only the lanes that can win are written, packed to the front: the tally then skips the
    // many columns that can win nothing (they would all add to one counter, one after another).
    // The store may write up to eight lanes; there is room, as written <= i.
    const uint32_t can_win =
        ~static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(cannot_win))) & 0xFF;
    const __m256i lanes = _mm256_cvtepu8_epi32(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kLeftPack[can_win])));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(classes + written),
                        _mm256_permutevar8x32_epi32(cls, lanes));
    written += static_cast<size_t>(__builtin_popcount(can_win));
  }
  return i;
}
#endif

}  // namespace

size_t ClassesOf(scrutiny::KernelPath path, const ClassRule& rule, scrutiny::Bytes columns,
                 uint32_t* classes) {
  const size_t count = columns.size() / scrutiny::kColumnBytes;
  size_t done = 0, written = 0;
#ifdef COMB1X2_HAS_X86
  if (path >= scrutiny::KernelPath::kAvx512)
    done = ClassesAvx512(rule, columns.data(), count, classes, written);
  else if (path == scrutiny::KernelPath::kAvx2)
    done = ClassesAvx2(rule, columns.data(), count, classes, written);
#endif
  (void)path;
  return written + ClassesPortable(rule, columns.data(), done, count, classes + written);
}

}  // namespace comb1x2
