#pragma once
// How likely each sign of the unknown matches is, for the averages of the possible prizes: from
// a file of lines "N: P1 PX P2" (match N 1-15, the probabilities of 1, X and 2), '#' comments
// and blank lines skipped. An unknown match without a line has 1/3 each.
#include <array>
#include <istream>
#include <string>

#include "comb1x2/scoring/possible_results.h"

namespace comb1x2 {

// By match 0-14, the probabilities of codes 1, X, 2; each line's three taken in proportion to
// their sum, so that a line summing to 1 within the tolerance weighs exactly 1.
using SignOdds = std::array<std::array<double, 3>, screen::kMatches>;
inline constexpr double kOddsSumTolerance = 0.001;

SignOdds EvenOdds();

// Refused (false with the reason, naming the line) are: a line not of that form, a match outside
// 1-15 or known in `partial`, a match given twice, a probability below 0, and a line whose three
// do not sum to 1 within kOddsSumTolerance.
bool ReadOdds(std::istream& in, const std::string& name, const PartialColumn& partial,
              SignOdds& odds, std::string& reason);
// From the file `file`, or from `standard_input` for "-".
bool ReadOddsFile(const std::string& file, std::istream& standard_input,
                  const PartialColumn& partial, SignOdds& odds, std::string& reason);

}  // namespace comb1x2
