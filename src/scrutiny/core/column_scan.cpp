#include "scrutiny/core/column_scan.h"

#include "screen/packed_column.h"
#include "scrutiny/core/fast_path.h"
#include "scrutiny/core/x86_vectors.h"

namespace scrutiny {
namespace {

// Code 3 in a match: both bits of its field set.
constexpr bool HoldsInvalidCode(uint32_t column) {
  return (column & (column >> 1) & kMatchLowBits) != 0;
}

// Adds the columns [from, to) to the scan, stopping at the first invalid one.
void ScanRange(const uint8_t* bytes, uint32_t from, uint32_t to, ColumnScan& scan) {
  for (uint32_t i = from; i < to; ++i) {
    const uint32_t column = screen::ColumnFromBytes(bytes + 4 * i);
    scan.column_sum += column;
    if (column == 0) ++scan.all_ones;
    if (screen::IsExcluded(column)) {
      // Deliberate: an excluded column's signs are not looked at; code 3 in one is no fault.
      ++scan.excluded;
    } else if (HoldsInvalidCode(column)) {
      scan.first_invalid = i;
      return;
    }
  }
}

uint32_t ColumnCount(Bytes columns) { return static_cast<uint32_t>(columns.size() / kColumnBytes); }

}  // namespace

ColumnScan ScanColumnsPortable(Bytes columns) {
  ColumnScan scan;
  ScanRange(columns.data(), 0, ColumnCount(columns), scan);
  return scan;
}

#ifdef SCRUTINY_HAS_X86
namespace {

// Four vectors a step: the loads of one step do not wait on the sums of the one before.
constexpr uint32_t kVectorsPerStep = 4;

}  // namespace

SCRUTINY_TARGET("avx2") ColumnScan ScanColumnsAvx2(Bytes columns) {
  constexpr uint32_t kStep = 8 * kVectorsPerStep;
  const uint32_t count = ColumnCount(columns);
  const uint8_t* bytes = columns.data();
  const __m256i low_bits = _mm256_set1_epi32(static_cast<int>(kMatchLowBits));
  const __m256i mark = _mm256_set1_epi32(static_cast<int>(screen::kExclusionMark));
  const __m256i zero = _mm256_setzero_si256();
  __m256i sums = zero, zeros = zero, marks = zero;  // the counts go down by one per hit
  uint32_t i = 0;
  for (; count - i >= kStep; i += kStep) {
    __m256i c[kVectorsPerStep], excluded[kVectorsPerStep];
    __m256i invalid_sound = zero;  // code-3 fields of the columns without the mark
    for (uint32_t v = 0; v < kVectorsPerStep; ++v) {
      c[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 4 * (i + 8 * v)));
      const __m256i invalid =
          _mm256_and_si256(_mm256_and_si256(c[v], _mm256_srli_epi32(c[v], 1)), low_bits);
      excluded[v] = _mm256_cmpeq_epi32(_mm256_and_si256(c[v], mark), mark);
      invalid_sound = _mm256_or_si256(invalid_sound, _mm256_andnot_si256(excluded[v], invalid));
    }
    if (!_mm256_testz_si256(invalid_sound, invalid_sound)) break;  // the portable pass finds it
    for (uint32_t v = 0; v < kVectorsPerStep; ++v) {
      sums = _mm256_add_epi32(sums, c[v]);
      zeros = _mm256_sub_epi32(zeros, _mm256_cmpeq_epi32(c[v], zero));
      marks = _mm256_sub_epi32(marks, excluded[v]);
    }
  }
  ColumnScan scan;
  scan.column_sum = LaneSum(sums);
  scan.all_ones = LaneSum(zeros);
  scan.excluded = LaneSum(marks);
  ScanRange(bytes, i, count, scan);
  return scan;
}

SCRUTINY_AVX512_CODE_BEGINS

// Without a branch or a mask register in the loop: a column with code 3 (rare: a damaged
// combination) is only noted, and the file is then read again by the portable pass, which finds
// the first one and the counts before it.
SCRUTINY_TARGET("avx512f") ColumnScan ScanColumnsAvx512(Bytes columns) {
  constexpr uint32_t kStep = 16 * kVectorsPerStep;
  const uint32_t count = ColumnCount(columns);
  const uint8_t* bytes = columns.data();
  const __m512i low_bits = _mm512_set1_epi32(static_cast<int>(kMatchLowBits));
  const __m512i one = _mm512_set1_epi32(1);
  __m512i sums[kVectorsPerStep], nonzero[kVectorsPerStep], marks[kVectorsPerStep];
  __m512i invalid = _mm512_setzero_si512();
  for (uint32_t v = 0; v < kVectorsPerStep; ++v) sums[v] = nonzero[v] = marks[v] = invalid;
  uint32_t i = 0;
  for (; count - i >= kStep; i += kStep) {
    for (uint32_t v = 0; v < kVectorsPerStep; ++v) {
      const __m512i c = _mm512_loadu_si512(bytes + 4 * (i + 16 * v));
      // All ones where both mark bits are set, else zero.
      const __m512i excluded = _mm512_srai_epi32(_mm512_and_si512(c, _mm512_slli_epi32(c, 1)), 31);
      invalid = _mm512_or_si512(
          invalid,
          _mm512_andnot_si512(
              excluded, _mm512_and_si512(_mm512_and_si512(c, _mm512_srli_epi32(c, 1)), low_bits)));
      sums[v] = _mm512_add_epi32(sums[v], c);
      nonzero[v] = _mm512_add_epi32(nonzero[v], _mm512_min_epu32(c, one));
      marks[v] = _mm512_sub_epi32(marks[v], excluded);
    }
  }
  if (_mm512_test_epi32_mask(invalid, invalid) != 0) return ScanColumnsPortable(columns);
  for (uint32_t v = 1; v < kVectorsPerStep; ++v) {
    sums[0] = _mm512_add_epi32(sums[0], sums[v]);
    nonzero[0] = _mm512_add_epi32(nonzero[0], nonzero[v]);
    marks[0] = _mm512_add_epi32(marks[0], marks[v]);
  }
  ColumnScan scan;
  scan.column_sum = LaneSum(sums[0]);
  scan.all_ones = i - LaneSum(nonzero[0]);
  scan.excluded = LaneSum(marks[0]);
  ScanRange(bytes, i, count, scan);
  return scan;
}
SCRUTINY_AVX512_CODE_ENDS
#else
ColumnScan ScanColumnsAvx2(Bytes columns) { return ScanColumnsPortable(columns); }
ColumnScan ScanColumnsAvx512(Bytes columns) { return ScanColumnsPortable(columns); }
#endif

ColumnScan ScanColumnsOn(KernelPath path, Bytes columns) {
  switch (path) {
    case KernelPath::kAvx512:
    case KernelPath::kAvx512Popcount: return ScanColumnsAvx512(columns);
    case KernelPath::kAvx2: return ScanColumnsAvx2(columns);
    case KernelPath::kPortable: break;
  }
  return ScanColumnsPortable(columns);
}

ColumnScan ScanColumns(Bytes columns) { return ScanColumnsOn(ActivePath(), columns); }

}  // namespace scrutiny
