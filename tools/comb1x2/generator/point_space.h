#pragma once
// The space a reduction measures distance in: the signs of matches 1-14 of a column (match 15
// does not count for the hits of the prize table). A point is those 14 signs packed as in the
// packed column, two bits a match. The space knows which signs occur in each match of the points
// it was made from, so that a ball around a point visits only signs that can occur, and gives
// every point a dense index (mixed radix over the matches that vary) for lookup tables.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "screen/packed_column.h"

namespace comb1x2 {

inline constexpr int kScoredMatches = 14;
using Point = uint32_t;
inline constexpr Point kScoredMask = (Point{1} << (2 * kScoredMatches)) - 1;

constexpr Point PointOf(screen::PackedColumn column) { return column & kScoredMask; }

// How many of matches 1-14 two points differ in. The bits are counted by halves, quarters and
// bytes: the tool is built for any x86-64, where std::popcount is a call into the runtime, and
// this is the search's innermost test.
constexpr int Distance(Point a, Point b) {
  const uint32_t differ = a ^ b;
  uint32_t matches = (differ | (differ >> 1)) & 0x05555555u;  // one bit a differing match
  matches = (matches & 0x33333333u) + ((matches >> 2) & 0x33333333u);
  matches = (matches + (matches >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((matches * 0x01010101u) >> 24);
}

struct PointSpace {
  // Per match: the sign codes that occur, in code order, and each code's place among them
  // (-1: does not occur).
  std::array<std::array<uint8_t, 3>, kScoredMatches> signs{};
  std::array<uint8_t, kScoredMatches> sign_count{};
  std::array<std::array<int8_t, 4>, kScoredMatches> place{};
  std::array<uint32_t, kScoredMatches> stride{};  // 0 for a match with one sign
  std::vector<int> varying;                       // the matches with two or three signs
  uint32_t size = 1;                              // how many points the space holds
};

// Pre: every point has valid signs.
PointSpace SpaceOf(std::span<const Point> points);

// Pre: every sign of the point occurs in the space.
uint32_t IndexOf(const PointSpace& space, Point point);

// Calls visit(point, index) for every point of the space within `radius` of the centre (itself
// included), changing each varying match at most once.
template <typename Visit>
void ForEachInBall(const PointSpace& space, Point centre, uint32_t centre_index, int radius,
                   Visit&& visit);

namespace detail {
template <typename Visit>
void BallFrom(const PointSpace& space, Point point, uint32_t index, size_t first, int radius,
              Visit& visit) {
  for (size_t i = first; i < space.varying.size(); ++i) {
    const int match = space.varying[i];
    const int shift = 2 * match;
    const uint32_t code = (point >> shift) & 3u;
    const int from = space.place[match][code];
    for (int to = 0; to < space.sign_count[match]; ++to) {
      if (to == from) continue;
      const Point moved = (point & ~(Point{3} << shift)) | (Point{space.signs[match][to]} << shift);
      const uint32_t moved_index =
          index + static_cast<uint32_t>(to - from) * space.stride[match];  // wraps back
      visit(moved, moved_index);
      if (radius > 1) BallFrom(space, moved, moved_index, i + 1, radius - 1, visit);
    }
  }
}
}  // namespace detail

template <typename Visit>
void ForEachInBall(const PointSpace& space, Point centre, uint32_t centre_index, int radius,
                   Visit&& visit) {
  visit(centre, centre_index);
  if (radius > 0) detail::BallFrom(space, centre, centre_index, 0, radius, visit);
}

}  // namespace comb1x2
