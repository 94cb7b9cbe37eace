/*
 * Checks and reads the options that pick one view of the possible prizes. ReadPossibleOptions
 * stores the odds file before it calls ChooseView, which needs it to settle the view, and fills in
 * the category and limit for the results-for view alone. Its number parsing ignores failure, so
 * the values must already have passed CheckResultsFor and CheckRankingLimit.
 */
#include "comb1x2/commands/possible_options.h"

#include <charconv>

#include "comb1x2/commands/command_line.h"
#include "comb1x2/scoring/possible_ranking.h"

namespace comb1x2 {
namespace {

bool WholeNumber(const std::string& text, uint64_t& n) {
  // from_chars takes no plus sign or leading blank and reports overflow as an error; it must also
  // stop at the very end, so "12x" is refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The view asked for, or the default for so many unknown matches.
bool ChooseView(const CommandLine& line, const PartialColumn& partial, const ToolStreams& io,
                PossibleOptions& options) {
  const bool all = line.Has("--all"), summary = line.Has("--summary"),
             results_for = line.Has("--results-for");
  if (all + summary + results_for > 1) {
    UsageError(io, "possible", "--all, --summary y --results-for no van juntas");
    return false;
  }
  // Only the table refuses odds: with --results-for they are accepted and kept.
  if (all && options.odds_file) {
    UsageError(io, "possible", "--odds da las medias del resumen: no va con --all");
    return false;
  }
  // Odds rule out the table as the default, so --odds alone gives the summary however few matches
  // are unknown.
  const bool table_by_default =
      partial.unknown.size() <= static_cast<size_t>(kMostUnknownForTable) && !options.odds_file;
  if (results_for)
    options.view = PossibleView::kResultsFor;
  else if (all || (!summary && table_by_default))
    options.view = PossibleView::kTable;
  else
    options.view = PossibleView::kSummary;
  return true;
}

}  // namespace

std::string CheckResultsFor(const std::string& value) {
  uint64_t hits = 0;
  return WholeNumber(value, hits) && hits >= 10 && hits <= 15
             ? ""
             : "--results-for va de 10 a 15 (aciertos)";
}

std::string CheckRankingLimit(const std::string& value) {
  uint64_t limit = 0;
  return WholeNumber(value, limit) && limit >= 1
             ? ""
             : "--limit es un número de resultados, de 1 en adelante";
}

bool ReadPossibleOptions(const CommandLine& line, const PartialColumn& partial,
                         const ToolStreams& io, PossibleOptions& options) {
  options.json = line.Has("--json");
  if (line.Has("--odds")) options.odds_file = line.Value("--odds");
  if (!ChooseView(line, partial, io, options)) return false;
  if (options.view == PossibleView::kResultsFor) {
    uint64_t hits = 0;
    WholeNumber(line.Value("--results-for"), hits);
    // 15 hits give category 0 and 13 give 2.
    options.category = 15 - static_cast<int>(hits);
    options.limit = kDefaultRankingLimit;
    if (line.Has("--limit")) WholeNumber(line.Value("--limit"), options.limit);
  }
  return true;
}

}  // namespace comb1x2
