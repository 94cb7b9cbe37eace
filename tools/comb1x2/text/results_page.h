#pragma once
// The scrutiny as one page to share with the members: the matchday and season, the clubs and
// the results, the prize table, the winnings and each member's share, and the columns that won.
// Self-contained (no outside resources), and readable on a phone.
#include <optional>
#include <string>
#include <vector>

#include "app/formats/matchday_format.h"
#include "comb1x2/scoring/several_results.h"
#include "comb1x2/text/prize_money.h"

namespace comb1x2 {

struct ResultsPage {
  std::optional<app::MatchdayRecord> matchday;  // the folder's JORNADA.1X2, where it has one
  std::vector<ResultCount> counts;              // one section each
  int min_hits = 0;                             // the prized columns from these hits; 0: none
  std::optional<MoneyRequest> money;
};

std::string ResultsPageHtml(const ResultsPage& page);

}  // namespace comb1x2
