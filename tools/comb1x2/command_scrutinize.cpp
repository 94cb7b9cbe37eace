// comb1x2 scrutinize: the test, then the count of the combination against a winning column with
// the folder's mismatch table, and the prize table.
#include <ostream>

#include "comb1x2/column_text.h"
#include "comb1x2/command_line.h"
#include "comb1x2/host_walk.h"
#include "comb1x2/prize_report.h"
#include "scrutiny/hit_count.h"

namespace comb1x2 {

int RunScrutinize(const Arguments& arguments, const ToolStreams& io) {
  const SplitArguments split = Split(arguments, {}, {"--json"});
  if (split.help) return ShowUsage(io, "scrutinize");
  if (!split.error.empty()) return UsageError(io, "scrutinize", split.error);
  if (split.words.size() != 2) return UsageError(io, "scrutinize", "indique un directorio y la columna ganadora");
  // Parsed before the folder is touched, so a mistyped winning column is reported without reading
  // the combination.
  const auto winning = ParseSigns(split.words[1]);
  if (!winning) return UsageError(io, "scrutinize", "la columna ganadora debe tener 15 signos 1, X, 2");
  const std::filesystem::path folder = split.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;

  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  // Must come before the walk: it fills the combination that WalkColumnFiles goes through below.
  if (!TestHostCombination(folder, combination, summary, stop))
    return Refused(io, "combinación no válida: " + stop.reason);
  std::vector<uint8_t> table_bytes;
  std::string reason;
  if (!LoadHostMismatchTable(folder, table_bytes, reason)) return Refused(io, reason);
  const scrutiny::MismatchTable table = scrutiny::AcceptMismatchTable(table_bytes);

  // One tally gathers the hits of all files, as ScoreColumns is given the same object for each of
  // them.
  scrutiny::HitTally tally;
  // Always returns true, so the count itself never stops the walk; a false from WalkColumnFiles
  // has its cause in the walk, and stop.reason tells it.
  const auto count_file = [&](uint32_t, std::span<const uint8_t> columns, WalkStop&) {
    scrutiny::ScoreColumns(table, *winning, columns, tally);
    return true;
  };
  if (!WalkColumnFiles(combination, count_file, stop)) return Refused(io, stop.reason);
  // Nothing is printed until the walk has passed, so a refusal never follows half a prize table,
  // which matters to whoever parses the JSON.
  if (split.options.contains("--json"))
    io.out << PrizeJson(tally) << "\n";
  else
    WritePrizeTable(io.out, tally);
  return kExitDone;
}

}  // namespace comb1x2
