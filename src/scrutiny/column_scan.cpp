#include "scrutiny/column_scan.h"

#include "scrutiny/fast_path.h"
#include "screen/packed_column.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SCRUTINY_HAS_X86 1
#endif

namespace scrutiny {
namespace {

// The low bit of every match field of matches 1 to 15.
constexpr uint32_t kMatchLowBits = 0x15555555u;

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

__attribute__((target("avx2"))) uint32_t HorizontalSum(__m256i v) {
  const __m128i folded = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  const __m128i pairs = _mm_add_epi32(folded, _mm_shuffle_epi32(folded, 0x4E));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0xB1))));
}

}  // namespace

__attribute__((target("avx2"))) ColumnScan ScanColumnsAvx2(Bytes columns) {
  const uint32_t count = ColumnCount(columns);
  const uint8_t* bytes = columns.data();
  const __m256i low_bits = _mm256_set1_epi32(static_cast<int>(kMatchLowBits));
  const __m256i mark = _mm256_set1_epi32(static_cast<int>(screen::kExclusionMark));
  const __m256i zero = _mm256_setzero_si256();
  __m256i sums = zero, zeros = zero, marks = zero;  // the counts go down by one per hit
  uint32_t i = 0;
  for (; count - i >= 8; i += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 4 * i));
    const __m256i invalid = _mm256_and_si256(_mm256_and_si256(c, _mm256_srli_epi32(c, 1)), low_bits);
    const __m256i excluded = _mm256_cmpeq_epi32(_mm256_and_si256(c, mark), mark);
    const __m256i sound = _mm256_or_si256(_mm256_cmpeq_epi32(invalid, zero), excluded);
    if (_mm256_movemask_epi8(sound) != -1) break;  // the portable pass finds which one
    sums = _mm256_add_epi32(sums, c);
    zeros = _mm256_sub_epi32(zeros, _mm256_cmpeq_epi32(c, zero));
    marks = _mm256_sub_epi32(marks, excluded);
  }
  ColumnScan scan;
  scan.column_sum = HorizontalSum(sums);
  scan.all_ones = HorizontalSum(zeros);
  scan.excluded = HorizontalSum(marks);
  ScanRange(bytes, i, count, scan);
  return scan;
}
#else
ColumnScan ScanColumnsAvx2(Bytes columns) { return ScanColumnsPortable(columns); }
#endif

ColumnScan ScanColumns(Bytes columns) {
  return UseAvx2() ? ScanColumnsAvx2(columns) : ScanColumnsPortable(columns);
}

}  // namespace scrutiny
