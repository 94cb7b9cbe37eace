#pragma once
// The best category a set of columns reaches for every result: the distance from each result of
// matches 1-14 to the nearest column, found for all 3^14 of them at once, one match at a time
// (a distance over matches is the sum of each match's), and, where a column has the result's
// first 14 signs, whether one of them also has its match 15.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "comb1x2/generator/conditions.h"
#include "comb1x2/generator/forecast.h"
#include "screen/packed_column.h"

namespace comb1x2 {

inline constexpr uint32_t kFourteenResults = 4782969;  // 3^14

// Matches 1-14 of the column as a number in base 3, match 1 the most significant digit; -1 when
// one of them holds the invalid code.
int32_t FourteenIndex(screen::PackedColumn column);

struct Coverage {
  // Per result of matches 1-14, the match-15 signs (as Forecast bits) of the columns with exactly
  // its 14 signs.
  std::vector<uint8_t> seeds = std::vector<uint8_t>(kFourteenResults, 0);
  // Per result of matches 1-14, the fewest signs in which a column differs from it.
  std::vector<uint8_t> distance;
  uint64_t columns = 0;  // added and not excluded
};

// The results of all 15 matches that some column equals, one bit each, as one thread marks them
// on its own, so that threads marking at once never share a byte.
struct ColumnMarks {
  std::vector<uint64_t> bits;  // taken at the first column, so that a thread that reads no file
                               // costs nothing
  uint64_t columns = 0;        // marked and not excluded
};
// The columns of a column file (four bytes each) that are not excluded.
void MarkColumnBytes(ColumnMarks& marks, std::span<const uint8_t> bytes);
// Every thread's marks joined into the coverage's seeds. The marks are spent.
void JoinMarks(Coverage& coverage, std::span<ColumnMarks> marks, unsigned threads);
// A list of columns, marked and joined at once.
void AddColumns(Coverage& coverage, std::span<const screen::PackedColumn> columns);

// Pre: columns were added. Fills `distance`.
void MeasureDistances(Coverage& coverage, unsigned threads);

// 15 is 14 hits and match 15 right too.
int CategoryOf(const Coverage& coverage, screen::PackedColumn result);

struct GuaranteeCount {
  uint64_t results = 0;
  std::array<uint64_t, 16> by_category{};           // results whose best category is c
  int worst = -1;                                   // the guarantee; -1 with no result
  std::vector<screen::PackedColumn> worst_results;  // the first ones, in the forecast's order
};

// Over every result the forecast and its conditions allow. Pre: MeasureDistances.
GuaranteeCount CountGuarantee(const Coverage& coverage, const Forecast& forecast,
                              const Conditions& conditions, size_t worst_wanted, unsigned threads);

}  // namespace comb1x2
