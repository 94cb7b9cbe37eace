// comb1x2 check: the combination test and the mismatch table, with a one-line summary or reason.
#include <ostream>

#include "comb1x2/command_line.h"
#include "comb1x2/fault_text.h"
#include "comb1x2/host_walk.h"

namespace comb1x2 {

int RunCheck(const Arguments& arguments, const ToolStreams& io) {
  const SplitArguments split = Split(arguments, {}, {});
  if (split.help) return ShowUsage(io, "check");
  if (!split.error.empty()) return UsageError(io, "check", split.error);
  if (split.words.size() != 1) return UsageError(io, "check", "indique un directorio");
  if (!FolderExists(io, split.words[0])) return kExitRefused;
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  if (!TestHostCombination(split.words[0], combination, summary, stop))
    return Refused(io, "combinación no válida: " + stop.reason);
  // The program refuses to start without a sound table: a copy without one is no copy to hand out.
  std::vector<uint8_t> table;
  std::string reason;
  if (!LoadHostMismatchTable(split.words[0], table, reason)) return Refused(io, reason);
  io.out << "Combinación válida: " << Counted(summary.files, "fichero", "ficheros") << ", "
         << Counted(summary.columns, "columna", "columnas") << ", "
         << Counted(summary.excluded, "excluida", "excluidas") << ", tipo " << summary.type << "\n";
  return kExitDone;
}

}  // namespace comb1x2
