/*
 * Collects the signs each match takes among the given points and numbers the points of their
 * product, with strides that IndexOf then uses to turn a point into a table index.
 */
#include "comb1x2/generator/point_space.h"

namespace comb1x2 {

PointSpace SpaceOf(std::span<const Point> points) {
  std::array<uint8_t, kScoredMatches> seen{};  // bit c: sign code c occurs
  for (const Point point : points)
    for (int match = 0; match < kScoredMatches; ++match)
      seen[match] |= static_cast<uint8_t>(1u << ((point >> (2 * match)) & 3u));
  PointSpace space;
  for (int match = 0; match < kScoredMatches; ++match) {
    space.place[match].fill(-1);
    for (uint8_t code = 0; code < 3; ++code) {
      if ((seen[match] & (1u << code)) == 0) continue;
      space.place[match][code] = static_cast<int8_t>(space.sign_count[match]);
      space.signs[match][space.sign_count[match]++] = code;
    }
    if (space.sign_count[match] > 1) {
      // The first varying match gets stride 1, each later one the product of the counts before it:
      // counts 3, 2, 3 give strides 1, 3, 6 and size 18.
      space.stride[match] = space.size;
      space.size *= space.sign_count[match];
      space.varying.push_back(match);
    }
  }
  return space;
}

uint32_t IndexOf(const PointSpace& space, Point point) {
  uint32_t index = 0;
  for (const int match : space.varying)
    index += static_cast<uint32_t>(space.place[match][(point >> (2 * match)) & 3u]) *
             space.stride[match];
  return index;
}

}  // namespace comb1x2
