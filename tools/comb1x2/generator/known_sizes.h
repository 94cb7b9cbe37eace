#pragma once
// The smallest covers known for pure forecasts (every sign of some matches, the others fixed):
// the football-pool problem's optima and records, and the perfect codes.
#include <cstdint>
#include <optional>

namespace comb1x2 {

struct KnownSize {
  uint64_t columns = 0;
  bool optimal = false;  // proved: no smaller cover exists
};

// For `triples` matches of three signs and `doubles` of two at the radius; none when unknown.
std::optional<KnownSize> KnownCoverSize(int triples, int doubles, int radius);

}  // namespace comb1x2
