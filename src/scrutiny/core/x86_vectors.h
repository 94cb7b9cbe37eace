#pragma once
// What the kernels' vector paths start from: the x86 intrinsics where the compiler targets x86
// (each path's functions carry their own target attribute, so every file is built for the base
// instruction set and the path is chosen at run time), and a scope for the AVX-512 code.
//
// Built with SCRUTINY_EMULATED_VECTORS, the same intrinsics come from SIMDe's portable
// implementations instead, so that a test program can run every path, AVX-512 ones included, on a
// machine that lacks them (see emulated_vectors.h).
#if defined(SCRUTINY_EMULATED_VECTORS)
#include "scrutiny/core/emulated_vectors.h"
#define SCRUTINY_HAS_X86 1
#elif defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SCRUTINY_HAS_X86 1
#endif

// The instructions a path's function may use. In the emulated build it names none: the intrinsics
// are plain functions there, which the compiler must not turn into the instructions they stand for.
#if defined(SCRUTINY_EMULATED_VECTORS)
#define SCRUTINY_TARGET(instructions)
#else
#define SCRUTINY_TARGET(instructions) __attribute__((target(instructions)))
#endif

// GCC 12 warns inside its own AVX-512 intrinsics, whose unused lanes start undefined on purpose:
// those two warnings are off between these two marks, and only there.
#if defined(__GNUC__) && !defined(__clang__)
#define SCRUTINY_AVX512_CODE_BEGINS                                                    \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuninitialized\"") \
      _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define SCRUTINY_AVX512_CODE_ENDS _Pragma("GCC diagnostic pop")
#else
#define SCRUTINY_AVX512_CODE_BEGINS
#define SCRUTINY_AVX512_CODE_ENDS
#endif

#ifdef SCRUTINY_HAS_X86
namespace scrutiny {

// The 32-bit lanes of a vector added, mod 2^32: a scan's sums and counts, once a file.
SCRUTINY_TARGET("avx2") inline uint32_t LaneSum(__m256i v) {
  const __m128i folded = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  const __m128i pairs = _mm_add_epi32(folded, _mm_shuffle_epi32(folded, 0x4E));
  return static_cast<uint32_t>(
      _mm_cvtsi128_si32(_mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0xB1))));
}

SCRUTINY_AVX512_CODE_BEGINS
SCRUTINY_TARGET("avx512f") inline uint32_t LaneSum(__m512i v) {
  return LaneSum(_mm256_add_epi32(_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1)));
}
SCRUTINY_AVX512_CODE_ENDS

}  // namespace scrutiny
#endif
