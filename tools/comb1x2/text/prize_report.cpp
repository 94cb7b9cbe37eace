/*
 * Writes the hit tally and the list of prized columns, each as Spanish text and as JSON. The text
 * forms group the digits and pad to fixed widths, while the JSON forms write plain numbers.
 * HitsInWords, HitsLabel and kCountingRule are also used by the money table or the results page,
 * so a change of wording or width here shows there.
 */
#include "comb1x2/text/prize_report.h"

#include <algorithm>
#include <cstdio>

#include "comb1x2/text/column_text.h"
#include "comb1x2/text/fault_text.h"

namespace comb1x2 {
namespace {

// Text that fills the width or exceeds it still gets one blank, so neighbouring fields don't run
// together.
std::string RightAligned(const std::string& text, size_t width) {
  return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

}  // namespace

// A column's hits are those of matches 1 to 14; the 15 category is 14 hits with match 15 right
// as well, and those columns are in the 14 category too, so the table adds up to more than the
// columns when there is a 15.
const char* const kCountingRule =
    "Aciertos de los partidos 1 a 14; los 15 (14 y el 15) cuentan también en 14.";

std::string HitsInWords(int hits) {
  return std::to_string(hits) + (hits == 1 ? " acierto" : " aciertos");
}

// \"15 aciertos\" is 11 characters and \" 1 acierto\" 10, so the singular gets one blank more.
// Taking the larger size means resize can pad but not cut.
std::string HitsLabel(int hits) {
  constexpr size_t kWidth = 11;
  std::string label = (hits < 10 ? " " : "") + HitsInWords(hits);
  label.resize(std::max(label.size(), kWidth), ' ');
  return label;
}

void WritePrizeTable(std::ostream& out, const scrutiny::HitTally& tally) {
  out << "PREMIOS ESCRUTINIO\n";
  for (int hits = scrutiny::kAllFifteen; hits >= 0; --hits)
    out << HitsLabel(hits) << RightAligned(Grouped(tally.prizes[hits]), 12) << "\n";
  // The total comes from the tally and not from adding the rows, which would count the columns
  // with 15 twice.
  out << "Columnas escrutadas: " << Grouped(tally.columns_counted) << "\n";
  out << kCountingRule << "\n";
}

std::string PrizeJson(const scrutiny::HitTally& tally, const std::string& winning) {
  std::string json = "{";
  if (!winning.empty()) json += "\"winning\": \"" + winning + "\", ";
  json += "\"columns\": " + std::to_string(tally.columns_counted) + ", \"prizes\": {";
  for (int hits = scrutiny::kAllFifteen; hits >= 0; --hits) {
    json += "\"" + std::to_string(hits) + "\": " + std::to_string(tally.prizes[hits]);
    // The loop goes down to 0, so the 0 category is the last and takes no comma.
    if (hits > 0) json += ", ";
  }
  return json + "}}";
}

void WritePrizedColumns(std::ostream& out, const std::vector<PrizedColumn>& prized, int min_hits) {
  out << "Columnas con " << min_hits << " o más aciertos: " << Grouped(prized.size()) << "\n";
  // The heading with its count of 0 is still written; only the table is left out.
  if (prized.empty()) return;
  out << "  Fichero   Columna  Signos           Aciertos\n";
  for (const PrizedColumn& p : prized) {
    char file[8];
    std::snprintf(file, sizeof file, "%03u", p.file % 1000);
    out << "  " << file << RightAligned(Grouped(p.position), 13) << "  " << ColumnLine(p.column)
        << RightAligned(std::to_string(p.hits), 10) << "\n";
  }
}

std::string PrizedJson(const std::vector<PrizedColumn>& prized) {
  std::string json = "[";
  for (size_t i = 0; i < prized.size(); ++i) {
    const PrizedColumn& p = prized[i];
    if (i > 0) json += ", ";
    json += "{\"file\": " + std::to_string(p.file) +
            ", \"position\": " + std::to_string(p.position) + ", \"column\": \"" +
            ColumnLine(p.column) + "\", \"hits\": " + std::to_string(p.hits) + "}";
  }
  return json + "]";
}

}  // namespace comb1x2
