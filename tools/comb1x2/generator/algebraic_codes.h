#pragma once
// Covering codes built by algebra rather than found by search: the Hamming codes over three
// signs (4 matches in 9 words, 13 in 59,049) and over two (3 matches in 2 words, 7 in 16), which
// cover at radius 1, and the ternary Golay code (11 matches in 729 words), which covers at radius
// 2. All are perfect: their balls tile the space, so no smaller code covers it.
#include <cstdint>
#include <string_view>
#include <vector>

namespace comb1x2 {

struct LinearCode {
  std::string_view name;
  int base = 3;                             // signs a match: 3 or 2
  int length = 0;                           // matches
  int radius = 0;                           // every word of the space lies this close to a codeword
  std::vector<std::vector<uint8_t>> words;  // digits 0 .. base-1
};

// The codes above, built.
const std::vector<LinearCode>& AlgebraicCodes();

// Hamming code of `checks` check digits over `base` signs: length (base^checks - 1)/(base - 1).
LinearCode HammingCode(int base, int checks);
LinearCode TernaryGolayCode();

}  // namespace comb1x2
