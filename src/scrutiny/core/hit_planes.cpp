#include "scrutiny/core/hit_planes.h"

#include <bit>

namespace scrutiny::planes {

void AddProductCounts(const ProductCounts& products, uint64_t counted, HitTally& tally) {
  // The columns whose number of hits has exactly the bits v: every product over a superset s of
  // v, signed by the bits s has beyond v (inclusion and exclusion). All four bits: never.
  constexpr unsigned kAllPlanes = 15;
  for (unsigned v = 0; v < kAllPlanes; ++v) {
    int64_t columns = 0;
    for (unsigned s = v; s < kAllPlanes; s = (s + 1) | v) {
      const uint64_t with_s = s == 0 ? counted : products.of[s];
      const int64_t signed_count = static_cast<int64_t>(with_s);
      columns += std::popcount(s ^ v) % 2 == 0 ? signed_count : -signed_count;
    }
    tally.prizes[v] += static_cast<uint32_t>(columns);
  }
  tally.prizes[kAllFifteen] += static_cast<uint32_t>(products.all_fifteen);
  tally.columns_counted += static_cast<uint32_t>(counted);
}

}  // namespace scrutiny::planes
