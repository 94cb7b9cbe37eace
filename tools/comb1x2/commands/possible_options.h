#pragma once
// The options of `possible`: which view of the possible prizes it prints, and with what.
#include <cstdint>
#include <optional>
#include <string>

#include "comb1x2/commands/command_form.h"
#include "comb1x2/scoring/possible_results.h"

namespace comb1x2 {

enum class PossibleView {
  kTable,       // every result with its prizes (--all; the default up to six unknown matches)
  kSummary,     // the figures of each category (--summary; the default from seven on)
  kResultsFor,  // one category's figures and the results that give it (--results-for)
};

struct PossibleOptions {
  PossibleView view = PossibleView::kTable;
  bool json = false;
  std::optional<std::string> odds_file;  // --odds FILE|-
  int category = 0;                      // for kResultsFor: 0 for 15 hits ... 5 for 10 hits
  uint64_t limit = 0;
};

// The checks of the rows of --results-for (10 to 15) and --limit (1 or more).
std::string CheckResultsFor(const std::string& value);
std::string CheckRankingLimit(const std::string& value);

// false after the usage message (views that do not go together).
bool ReadPossibleOptions(const CommandLine& line, const PartialColumn& partial,
                         const ToolStreams& io, PossibleOptions& options);

}  // namespace comb1x2
