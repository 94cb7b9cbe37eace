// comb1x2 check: the combination test and the mismatch table, with a one-line summary or reason
// (or one JSON object).
#include <ostream>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/text/fault_text.h"
#include "comb1x2/text/json_text.h"

namespace comb1x2 {
namespace {

int Invalid(const ToolStreams& io, bool json, const std::string& why) {
  if (json) io.out << "{\"valid\": false, \"reason\": " << JsonString(why) << "}\n";
  return Refused(io, why);
}

}  // namespace

int RunCheck(const Arguments& arguments, const ToolStreams& io) {
  const SplitArguments split = Split(arguments, {"--threads"}, {"--json"});
  if (split.help) return ShowUsage(io, "check");
  if (!split.error.empty()) return UsageError(io, "check", split.error);
  if (split.words.size() != 1) return UsageError(io, "check", "indique un directorio");
  unsigned threads = 1;
  if (!ThreadsOption(split, io, "check", threads)) return kExitUsage;
  const bool json = split.options.contains("--json");
  if (!FolderExists(io, split.words[0])) return kExitRefused;
  const FolderLock lock = LockFolderForReading(split.words[0]);  // no build changes it meanwhile
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  if (!TestHostCombination(split.words[0], threads, {}, combination, summary, stop))
    return Invalid(io, json, "combinación no válida: " + stop.reason);
  // The program refuses to start without a sound table: a copy without one is no copy to hand out.
  std::vector<uint8_t> table;
  std::string reason;
  if (!LoadHostMismatchTable(split.words[0], table, reason)) return Invalid(io, json, reason);
  if (json) {
    io.out << "{\"valid\": true, \"files\": " << summary.files
           << ", \"columns\": " << summary.columns << ", \"excluded\": " << summary.excluded
           << ", \"type\": " << summary.type << "}\n";
    return kExitDone;
  }
  io.out << "Combinación válida: " << Counted(summary.files, "fichero", "ficheros") << ", "
         << Counted(summary.columns, "columna", "columnas") << ", "
         << Counted(summary.excluded, "excluida", "excluidas") << ", tipo " << summary.type << "\n";
  return kExitDone;
}

}  // namespace comb1x2
