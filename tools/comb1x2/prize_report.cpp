/*
 * Renders the counts of a tally, from fifteen hits down to none, either as an aligned table or as
 * a JSON object on one line.
 */
#include "comb1x2/prize_report.h"

#include <cstdio>

#include "comb1x2/fault_text.h"

namespace comb1x2 {

void WritePrizeTable(std::ostream& out, const scrutiny::HitTally& tally) {
  out << "PREMIOS ESCRUTINIO\n";
  for (int hits = scrutiny::kAllFifteen; hits >= 0; --hits) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d aciertos", hits);
    const std::string count = Grouped(tally.prizes[hits]);
    // Right-aligns the count in 12 characters: "1.234" has 5, so 7 spaces go before it. A count of
    // 12 characters or more still gets one space, which keeps it apart from the label.
    out << label << std::string(count.size() < 12 ? 12 - count.size() : 1, ' ') << count << "\n";
  }
  out << "Columnas escrutadas: " << Grouped(tally.columns_counted) << "\n";
}

std::string PrizeJson(const scrutiny::HitTally& tally, const std::string& winning) {
  std::string json = "{";
  if (!winning.empty()) json += "\"winning\": \"" + winning + "\", ";
  json += "\"columns\": " + std::to_string(tally.columns_counted) + ", \"prizes\": {";
  for (int hits = scrutiny::kAllFifteen; hits >= 0; --hits) {
    json += "\"" + std::to_string(hits) + "\": " + std::to_string(tally.prizes[hits]);
    // No comma after the last entry, 0, because JSON does not allow a trailing one.
    if (hits > 0) json += ", ";
  }
  return json + "}}";
}

}  // namespace comb1x2
