#include "comb1x2/scoring/possible_transform.h"

#include <algorithm>

#include "comb1x2/scoring/possible_pieces.h"
#include "scrutiny/core/fast_path.h"
#include "scrutiny/core/x86_vectors.h"

namespace comb1x2 {
namespace {

// The matches are carried in two sweeps over the planes, each in pieces that stay in a core's
// cache: first the last matches (the nearest cells) inside blocks of 3^kBlockDigits cells, then
// the first matches inside tiles of a few neighbouring offsets of every block.
constexpr int kBlockDigits = 8;
constexpr size_t kTileWidth = 32;

size_t PowerOfThree(int k) {
  size_t p = 1;
  while (k-- > 0) p *= 3;
  return p;
}

// The step of one match over the triples of cells x, x + stride, x + 2 stride for x in
// [first, end) of one plane, from the plane below it.
void StepPortable(const uint32_t* __restrict below, uint32_t* __restrict plane, size_t first,
                  size_t end, size_t stride) {
  for (size_t x = first; x < end; ++x) {
    const uint32_t a = below[x], b = below[x + stride], c = below[x + 2 * stride];
    plane[x] += b + c;
    plane[x + stride] += a + c;
    plane[x + 2 * stride] += a + b;
  }
}

#ifdef SCRUTINY_HAS_X86
// The same, eight triples at once; gives where it stopped (fewer than eight left).
SCRUTINY_TARGET("avx2")
size_t StepAvx2(const uint32_t* below, uint32_t* plane, size_t first, size_t end, size_t stride) {
  size_t x = first;
  for (; end - x >= 8; x += 8) {
    __m256i* const cells[3] = {reinterpret_cast<__m256i*>(plane + x),
                               reinterpret_cast<__m256i*>(plane + x + stride),
                               reinterpret_cast<__m256i*>(plane + x + 2 * stride)};
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + x + stride));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + x + 2 * stride));
    const __m256i others[3] = {_mm256_add_epi32(b, c), _mm256_add_epi32(a, c),
                               _mm256_add_epi32(a, b)};
    for (int t = 0; t < 3; ++t)
      _mm256_storeu_si256(cells[t], _mm256_add_epi32(_mm256_loadu_si256(cells[t]), others[t]));
  }
  return x;
}
#endif

// The step of one match over `width` neighbouring triples of cells: x, x + stride, x + 2 stride
// for x from `first`. Each plane takes from the one below it, which is carried after it.
void StepTriples(const ErrorPlanes& planes, size_t first, size_t stride, size_t width, bool avx2) {
  for (int e = kErrorPlanes - 1; e >= 1; --e) {
    size_t from = first;
#ifdef SCRUTINY_HAS_X86
    if (avx2) from = StepAvx2(planes[e - 1], planes[e], first, first + width, stride);
#endif
    (void)avx2;
    StepPortable(planes[e - 1], planes[e], from, first + width, stride);
  }
}

// The last `digits` matches over the block of cells from `first`.
void CarryNearMatches(const ErrorPlanes& planes, size_t first, int digits, bool avx2) {
  const size_t block = PowerOfThree(digits);
  for (size_t stride = 1; stride < block; stride *= 3)
    for (size_t x = first; x < first + block; x += 3 * stride)
      StepTriples(planes, x, stride, stride, avx2);
}

// The first `far` matches over the offsets [offset, offset + width) of every block of `block`
// cells.
void CarryFarMatches(const ErrorPlanes& planes, size_t block, int far, size_t offset, size_t width,
                     bool avx2) {
  const size_t blocks = PowerOfThree(far);
  for (size_t step = 1; step < blocks; step *= 3)
    for (size_t y = 0; y < blocks; y += 3 * step)
      for (size_t z = y; z < y + step; ++z)
        StepTriples(planes, z * block + offset, step * block, width, avx2);
}

}  // namespace

void CarryOverUnknownMatches(const ErrorPlanes& planes, int unknown, unsigned threads) {
  const bool avx2 = scrutiny::ActivePath() >= scrutiny::KernelPath::kAvx2;
  const int near = std::min(unknown, kBlockDigits), far = unknown - near;
  const size_t block = PowerOfThree(near), blocks = PowerOfThree(far);
  ForEachPiece(blocks, threads, [&](size_t b) { CarryNearMatches(planes, b * block, near, avx2); });
  if (far == 0) return;
  const size_t tiles = (block + kTileWidth - 1) / kTileWidth;
  ForEachPiece(tiles, threads, [&](size_t t) {
    const size_t offset = t * kTileWidth;
    CarryFarMatches(planes, block, far, offset, std::min(kTileWidth, block - offset), avx2);
  });
}

}  // namespace comb1x2
