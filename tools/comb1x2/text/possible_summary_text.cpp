/*
 * Writes the report on possible prizes as Spanish text or as one JSON object. Both forms start
 * with the number of unplayed matches and of possible results, then give figures by category and,
 * where asked for, the ranked results. The text narrows to the requested category, while the JSON
 * keeps all the categories and adds the list. The writers only read the report, whose count
 * pointer must be set because it is followed without a test.
 */
#include "comb1x2/text/possible_summary_text.h"

#include <charconv>
#include <cmath>

#include "comb1x2/text/fault_text.h"
#include "comb1x2/text/possible_table.h"

namespace comb1x2 {
namespace {

// Hundredths in the Spanish way: "1.234,56".
std::string Hundredths(double value) {
  // Rounding to whole hundredths first lets a carry reach the integer part: 1.999 becomes 200 and
  // prints "2,00". The value must not be negative, as the result is unsigned.
  const auto hundredths = static_cast<uint64_t>(std::llround(value * 100));
  const uint64_t cents = hundredths % 100;
  return Grouped(hundredths / 100) + "," + (cents < 10 ? "0" : "") + std::to_string(cents);
}

// part of whole as a percentage with two decimals, rounded half up: "6,27".
std::string Percentage(uint64_t part, uint64_t whole) {
  // Integer form of part * 10000 / whole plus one half: 2 of 3 gives 40003 / 6 = 6667, shown as
  // "66,67". whole must not be 0.
  const uint64_t hundredths = (part * 20000 + whole) / (2 * whole);
  const uint64_t cents = hundredths % 100;
  return std::to_string(hundredths / 100) + "," + (cents < 10 ? "0" : "") + std::to_string(cents);
}

// The shortest text that reads back as the same double.
std::string FullPrecision(double value) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars ignores
  // the locale, so the decimal mark is the point JSON needs.
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, error == std::errc() ? end : text);
}

// A result is held as a number, which means something only together with the partial column it was
// counted from, so the same count must supply both.
std::string SignsOfResult(const PossibleCount& count, uint64_t result) {
  return ResultSigns(ResultColumn(count.partial, result));
}

void WriteHeading(std::ostream& out, const PossibleReport& report) {
  out << Counted(report.count->partial.unknown.size(), "partido", "partidos") << " por jugar: "
      << Counted(report.summary.results, "resultado posible", "resultados posibles")
      << (report.even_odds ? ", cada signo igual de probable\n"
                           : ", con las probabilidades dadas\n");
}

// c is the category's index, not its hits: 0 stands for 15 and 5 for 10.
void WriteCategory(std::ostream& out, const PossibleReport& report, int c) {
  const CategorySummary& category = report.summary.categories[c];
  out << kCategoryHits[c] << " aciertos: posible en " << Grouped(category.results_reached) << " de "
      << Grouped(report.summary.results) << " resultados ("
      << Percentage(category.results_reached, report.summary.results) << " %)\n";
  // When no result gives this category a column, most_result names nothing worth showing, so the
  // line is left out.
  if (category.most_columns > 0)
    out << "    como mucho " << Counted(category.most_columns, "columna", "columnas") << ", con "
        << SignsOfResult(*report.count, category.most_result) << "\n";
  out << "    de media " << Hundredths(category.average_columns) << " columnas\n";
}

void WriteRanking(std::ostream& out, const PossibleReport& report, const ResultsFor& list) {
  if (list.ranked.empty()) return;
  out << "Resultado            Columnas\n";
  for (const RankedResult& ranked : list.ranked) {
    // Columns are right-aligned to 12 characters, dots included: "1.234" gets 7 blanks in front. A
    // longer number still gets one, so it never touches the signs.
    const std::string columns = Grouped(ranked.columns);
    out << SignsOfResult(*report.count, ranked.result) << "  "
        << std::string(columns.size() < 12 ? 12 - columns.size() : 1, ' ') << columns << "\n";
  }
  // The list may have been cut at its limit, so the closing line tells how many results were left
  // out: 250 reached and 100 listed leave 150. The subtraction is unsigned and relies on the list
  // holding no more results than the category reached.
  const uint64_t rest =
      report.summary.categories[list.category].results_reached - list.ranked.size();
  if (rest > 0)
    out << "... y " << Counted(rest, "resultado más", "resultados más") << " con "
        << kCategoryHits[list.category] << " aciertos\n";
}

void WriteCategoryJson(std::ostream& out, const PossibleReport& report, int c) {
  const CategorySummary& category = report.summary.categories[c];
  out << "{\"hits\": " << kCategoryHits[c] << ", \"results_reached\": " << category.results_reached
      << ", \"most_columns\": " << category.most_columns << ", \"most_columns_result\": ";
  // The key is written in either case, with null when no result reaches the category, so a script
  // finds the same fields in each entry.
  if (category.most_columns > 0)
    out << "\"" << SignsOfResult(*report.count, category.most_result) << "\"";
  else
    out << "null";
  out << ", \"average_columns\": " << FullPrecision(category.average_columns) << "}";
}

void WriteRankingJson(std::ostream& out, const PossibleReport& report, const ResultsFor& list) {
  // Starts with a comma because it continues the object right after its categories array. The
  // limit goes out with the list, so a reader can tell that a list of that length may have been
  // cut.
  out << ", \"results_for\": {\"hits\": " << kCategoryHits[list.category]
      << ", \"limit\": " << list.limit << ", \"results\": [";
  for (size_t i = 0; i < list.ranked.size(); ++i)
    out << (i > 0 ? ", " : "") << "{\"result\": \""
        << SignsOfResult(*report.count, list.ranked[i].result)
        << "\", \"columns\": " << list.ranked[i].columns << "}";
  out << "]}";
}

}  // namespace

void WritePossibleSummary(std::ostream& out, const PossibleReport& report) {
  WriteHeading(out, report);
  if (report.results_for) {
    // The same category index selects the figures here and the list below, so the two agree.
    WriteCategory(out, report, report.results_for->category);
    WriteRanking(out, report, *report.results_for);
    return;
  }
  for (int c = 0; c < kPossibleCategories; ++c) WriteCategory(out, report, c);
}

void WritePossibleSummaryJson(std::ostream& out, const PossibleReport& report) {
  out << "{\"unknown\": " << report.count->partial.unknown.size()
      << ", \"results\": " << report.summary.results
      << ", \"even_odds\": " << (report.even_odds ? "true" : "false") << ", \"categories\": [";
  for (int c = 0; c < kPossibleCategories; ++c) {
    if (c > 0) out << ", ";
    WriteCategoryJson(out, report, c);
  }
  out << "]";
  if (report.results_for) WriteRankingJson(out, report, *report.results_for);
  out << "}\n";
}

}  // namespace comb1x2
