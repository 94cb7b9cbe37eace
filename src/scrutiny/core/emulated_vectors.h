#pragma once
// The x86 intrinsics under their usual names, from SIMDe's portable implementations: included
// (through x86_vectors.h) only in the emulated-kernels test program, never in the programs. The
// kernels compile unchanged against it, their target attributes then naming instructions that
// no code uses, and every path runs on any machine, as slowly as plain C. A few intrinsics the
// kernels use that this SIMDe lacks are filled in below, each from ones it has.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include <cstdint>

using __mmask8 = simde__mmask8;
using __mmask16 = simde__mmask16;
using __mmask32 = simde__mmask32;
using __mmask64 = simde__mmask64;

// Arithmetic shift right of each 32-bit lane: the logical shift with its sign bit extended.
inline simde__m512i _mm512_srai_epi32(simde__m512i a, unsigned count) {
  if (count > 31) count = 31;
  const simde__m512i sign = simde_mm512_set1_epi32(static_cast<int32_t>(0x80000000u >> count));
  return simde_mm512_sub_epi32(simde_mm512_xor_si512(simde_mm512_srli_epi32(a, count), sign), sign);
}

// The lanes of `k` whose a & b is zero.
inline simde__mmask16 _mm512_mask_testn_epi32_mask(simde__mmask16 k, simde__m512i a,
                                                   simde__m512i b) {
  return simde_mm512_mask_cmpeq_epi32_mask(k, simde_mm512_and_si512(a, b),
                                           simde_mm512_setzero_si512());
}

// Whether a & b is zero in every bit. This SIMDe answers yes as soon as one 64-bit half of a
// 128-bit part is zero.
#undef _mm_testz_si128
#undef _mm256_testz_si256
inline int _mm_testz_si128(simde__m128i a, simde__m128i b) {
  alignas(16) uint64_t parts[2];
  simde_mm_store_si128(reinterpret_cast<simde__m128i*>(parts), simde_mm_and_si128(a, b));
  return (parts[0] | parts[1]) == 0;
}
inline int _mm256_testz_si256(simde__m256i a, simde__m256i b) {
  return _mm_testz_si128(simde_mm256_castsi256_si128(a), simde_mm256_castsi256_si128(b)) &&
         _mm_testz_si128(simde_mm256_extracti128_si256(a, 1), simde_mm256_extracti128_si256(b, 1));
}
