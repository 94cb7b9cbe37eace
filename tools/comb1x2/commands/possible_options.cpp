#include "comb1x2/commands/possible_options.h"

#include <charconv>

#include "comb1x2/scoring/possible_ranking.h"

namespace comb1x2 {
namespace {

const std::string kCommand = "possible";

bool WholeNumber(const std::string& text, uint64_t& n) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The view asked for, or the default for so many unknown matches.
bool ChooseView(const SplitArguments& split, const PartialColumn& partial, const ToolStreams& io,
                PossibleOptions& options) {
  const bool all = split.options.contains("--all"), summary = split.options.contains("--summary"),
             results_for = split.options.contains("--results-for");
  if (all + summary + results_for > 1) {
    UsageError(io, kCommand, "--all, --summary y --results-for no van juntas");
    return false;
  }
  if (all && options.odds_file) {
    UsageError(io, kCommand, "--odds da las medias del resumen: no va con --all");
    return false;
  }
  const bool table_by_default =
      partial.unknown.size() <= static_cast<size_t>(kMostUnknownForTable) && !options.odds_file;
  options.view = results_for                             ? PossibleView::kResultsFor
                 : all || (!summary && table_by_default) ? PossibleView::kTable
                                                         : PossibleView::kSummary;
  return true;
}

bool ReadResultsFor(const SplitArguments& split, const ToolStreams& io, PossibleOptions& options) {
  const auto limit = split.options.find("--limit");
  if (options.view != PossibleView::kResultsFor) {
    if (limit == split.options.end()) return true;
    UsageError(io, kCommand, "--limit va con --results-for");
    return false;
  }
  uint64_t hits = 0;
  if (!WholeNumber(*split.options.at("--results-for"), hits) || hits < 10 || hits > 15) {
    UsageError(io, kCommand, "--results-for va de 10 a 15 (aciertos)");
    return false;
  }
  options.category = 15 - static_cast<int>(hits);
  options.limit = kDefaultRankingLimit;
  if (limit != split.options.end() &&
      (!WholeNumber(*limit->second, options.limit) || options.limit < 1)) {
    UsageError(io, kCommand, "--limit es un número de resultados, de 1 en adelante");
    return false;
  }
  return true;
}

}  // namespace

bool ReadPossibleOptions(const SplitArguments& split, const PartialColumn& partial,
                         const ToolStreams& io, PossibleOptions& options) {
  options.json = split.options.contains("--json");
  if (const auto odds = split.options.find("--odds"); odds != split.options.end())
    options.odds_file = *odds->second;
  return ChooseView(split, partial, io, options) && ReadResultsFor(split, io, options);
}

}  // namespace comb1x2
