#include "comb1x2/scoring/possible_transform.h"

#include <algorithm>

#include "comb1x2/scoring/possible_pieces.h"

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

// The step of one match over `width` neighbouring triples of cells: x, x + stride, x + 2 stride
// for x from `first`. Each plane takes from the one below it, which is carried after it.
void StepTriples(const ErrorPlanes& planes, size_t first, size_t stride, size_t width) {
  for (int e = kErrorPlanes - 1; e >= 1; --e) {
    const uint32_t* __restrict below = planes[e - 1];
    uint32_t* __restrict plane = planes[e];
    for (size_t x = first; x < first + width; ++x) {
      const uint32_t a = below[x], b = below[x + stride], c = below[x + 2 * stride];
      plane[x] += b + c;
      plane[x + stride] += a + c;
      plane[x + 2 * stride] += a + b;
    }
  }
}

// The last `digits` matches over the block of cells from `first`.
void CarryNearMatches(const ErrorPlanes& planes, size_t first, int digits) {
  const size_t block = PowerOfThree(digits);
  for (size_t stride = 1; stride < block; stride *= 3)
    for (size_t x = first; x < first + block; x += 3 * stride)
      StepTriples(planes, x, stride, stride);
}

// The first `far` matches over the offsets [offset, offset + width) of every block of `block`
// cells.
void CarryFarMatches(const ErrorPlanes& planes, size_t block, int far, size_t offset,
                     size_t width) {
  const size_t blocks = PowerOfThree(far);
  for (size_t step = 1; step < blocks; step *= 3)
    for (size_t y = 0; y < blocks; y += 3 * step)
      for (size_t z = y; z < y + step; ++z)
        StepTriples(planes, z * block + offset, step * block, width);
}

}  // namespace

void CarryOverUnknownMatches(const ErrorPlanes& planes, int unknown, unsigned threads) {
  const int near = std::min(unknown, kBlockDigits), far = unknown - near;
  const size_t block = PowerOfThree(near), blocks = PowerOfThree(far);
  ForEachPiece(blocks, threads, [&](size_t b) { CarryNearMatches(planes, b * block, near); });
  if (far == 0) return;
  const size_t tiles = (block + kTileWidth - 1) / kTileWidth;
  ForEachPiece(tiles, threads, [&](size_t t) {
    const size_t offset = t * kTileWidth;
    CarryFarMatches(planes, block, far, offset, std::min(kTileWidth, block - offset));
  });
}

}  // namespace comb1x2
