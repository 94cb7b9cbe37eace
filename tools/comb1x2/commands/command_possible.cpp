// comb1x2 possible: the prizes still in reach for every way the unknown matches can end.
#include <ostream>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/possible_options.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/scoring/possible_odds.h"
#include "comb1x2/scoring/possible_results.h"
#include "comb1x2/text/possible_summary_text.h"
#include "comb1x2/text/possible_table.h"

namespace comb1x2 {
namespace {

void WriteView(std::ostream& out, const PossibleOptions& options, const PossibleCount& count,
               const SignOdds* odds, unsigned threads) {
  if (options.view == PossibleView::kTable) {
    if (options.json)
      WritePossibleTableJson(out, count);
    else
      WritePossibleTable(out, count);
    return;
  }
  PossibleReport report{&count, SummarisePossible(count, odds, threads), odds == nullptr, {}};
  if (options.view == PossibleView::kResultsFor)
    report.results_for = ResultsFor{options.category, options.limit,
                                    RankResults(count, options.category, options.limit)};
  if (options.json)
    WritePossibleSummaryJson(out, report);
  else
    WritePossibleSummary(out, report);
}

}  // namespace

int RunPossible(const Arguments& arguments, const ToolStreams& io) {
  const SplitArguments split = Split(arguments, {"--threads", "--odds", "--results-for", "--limit"},
                                     {"--json", "--all", "--summary"});
  if (split.help) return ShowUsage(io, "possible");
  if (!split.error.empty()) return UsageError(io, "possible", split.error);
  if (split.words.size() != 2)
    return UsageError(io, "possible", "indique un directorio y la columna parcial");
  std::string reason;
  const auto partial = ParsePartialColumn(split.words[1], &reason);
  if (!partial) return UsageError(io, "possible", reason);
  PossibleOptions options;
  if (!ReadPossibleOptions(split, *partial, io, options)) return kExitUsage;
  unsigned threads = 1;
  if (!ThreadsOption(split, io, "possible", threads)) return kExitUsage;
  SignOdds odds;
  if (options.odds_file && !ReadOddsFile(*options.odds_file, io.in, *partial, odds, reason))
    return Refused(io, reason);
  const std::filesystem::path folder = split.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;
  const FolderLock lock = LockFolderForReading(folder);  // no build changes it meanwhile

  std::vector<uint8_t> table_bytes;
  if (!LoadTableBeforeTheWalk(folder, threads, table_bytes, reason)) return Refused(io, reason);
  PossibleCount count;
  WalkStop stop;
  if (!CountPossible(folder, threads, *partial, count, stop))
    return Refused(io, "combinación no válida: " + stop.reason);
  WriteView(io.out, options, count, options.odds_file ? &odds : nullptr, threads);
  return kExitDone;
}

}  // namespace comb1x2
