#include "comb1x2/generator/known_sizes.h"

#include <array>

namespace comb1x2 {
namespace {

struct Row {
  int triples;
  int doubles;
  int radius;
  uint64_t columns;
  bool optimal;
};

// Ref: tables of covering codes K_3(n, R) and K_2(n, R) (the football-pool problem); the
// perfect codes (Hamming, ternary Golay) meet the sphere-covering bound.
// clang-format off
constexpr std::array<Row, 21> kKnown = {{
    {1, 0, 1,  1, true}, {2, 0, 1,  3, true}, {3, 0, 1,  5, true}, {4, 0, 1,  9, true},
    {5, 0, 1, 27, true}, {6, 0, 1, 73, false}, {7, 0, 1, 186, false},
    {0, 1, 1,  1, true}, {0, 2, 1,  2, true}, {0, 3, 1,  2, true}, {0, 4, 1,  4, true},
    {0, 5, 1,  7, true}, {0, 6, 1, 12, true}, {0, 7, 1, 16, true}, {0, 8, 1, 32, true},
    {0, 9, 1, 62, true}, {0, 10, 1, 120, false},
    {13, 0, 1, 59049, true}, {11, 0, 2, 729, true},
    {0, 0, 1,  1, true}, {0, 0, 2,  1, true},
}};
// clang-format on

}  // namespace

std::optional<KnownSize> KnownCoverSize(int triples, int doubles, int radius) {
  if (triples == 0 && doubles == 0) return KnownSize{1, true};
  for (const Row& row : kKnown)
    if (row.triples == triples && row.doubles == doubles && row.radius == radius)
      return KnownSize{row.columns, row.optimal};
  return std::nullopt;
}

}  // namespace comb1x2
