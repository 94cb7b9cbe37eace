/*
 * Lists the possible results with their prize counts per category, as an aligned table or as JSON.
 * Both writers walk the result indexes from 0, turn each index into its column of signs and take
 * its counts from PrizesOf, so they give the same results in the same order.
 */
#include "comb1x2/text/possible_table.h"

#include "comb1x2/text/fault_text.h"

namespace comb1x2 {

std::string ResultSigns(screen::PackedColumn column) {
  const auto signs = screen::ColumnText(column);
  return std::string(signs.begin(), signs.end());
}

void WritePossibleTable(std::ostream& out, const PossibleCount& count) {
  // The title fills 17 characters, the 15 signs and two blanks of a row; ten blanks and a
  // two-digit category then match the 12-wide counts.
  out << "Resultado        ";
  for (int hits : kCategoryHits) out << std::string(10, ' ') << hits;
  out << "\n";
  std::string line;
  for (uint64_t r = 0; r < ResultCount(count.partial); ++r) {
    line = ResultSigns(ResultColumn(count.partial, r)) + "  ";
    for (uint32_t n : PrizesOf(count, r)) {
      const std::string columns = Grouped(n);
      line.append(columns.size() < 12 ? 12 - columns.size() : 1, ' ').append(columns);
    }
    out << line << "\n";
  }
}

void WritePossibleTableJson(std::ostream& out, const PossibleCount& count) {
  out << "[";
  for (uint64_t r = 0; r < ResultCount(count.partial); ++r) {
    out << (r > 0 ? ", " : "") << "{\"winning\": \"" << ResultSigns(ResultColumn(count.partial, r))
        << "\", \"prizes\": {";
    const PossiblePrizes prizes = PrizesOf(count, r);
    for (int c = 0; c < kPossibleCategories; ++c)
      out << (c > 0 ? ", " : "") << "\"" << kCategoryHits[c] << "\": " << prizes[c];
    out << "}}";
  }
  out << "]\n";
}

}  // namespace comb1x2
