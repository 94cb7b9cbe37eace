#pragma once
// The summary of the possible prizes and the list of the results that give one category, as
// text for the organiser and as JSON.
#include <optional>
#include <ostream>
#include <vector>

#include "comb1x2/scoring/possible_ranking.h"
#include "comb1x2/scoring/possible_summary.h"

namespace comb1x2 {

struct ResultsFor {
  int category = 0;  // 0 for 15 hits ... 5 for 10 hits
  uint64_t limit = kDefaultRankingLimit;
  std::vector<RankedResult> ranked;
};

struct PossibleReport {
  const PossibleCount* count = nullptr;
  PossibleSummary summary;
  bool even_odds = true;
  std::optional<ResultsFor> results_for;
};

// With results_for, that category's figures and its list; else every category's figures.
void WritePossibleSummary(std::ostream& out, const PossibleReport& report);
// Every figure, and the list where asked for.
void WritePossibleSummaryJson(std::ostream& out, const PossibleReport& report);

}  // namespace comb1x2
