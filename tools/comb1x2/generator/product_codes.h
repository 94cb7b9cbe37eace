#pragma once
// Covers of a pure forecast put together from the algebraic codes: a code on some of the
// matches with three signs or two, side by side with other codes, and every sign of the matches
// left over. Codes side by side add their radii, so a plan spends the radius on the codes that
// save most. A match covered by a lone word is the smallest code of all (radius 1, one word).
#include <optional>
#include <string>
#include <vector>

#include "comb1x2/generator/covering_problem.h"

namespace comb1x2 {

struct ProductCover {
  std::vector<Point> points;
  std::string name;  // the codes it is made of, as the report names them
};

// The smallest such cover of the problem's targets, where they are every point of a product of
// signs per match and every point of the cover is a candidate; none otherwise.
std::optional<ProductCover> CoverFromCodes(const CoveringProblem& problem);

}  // namespace comb1x2
