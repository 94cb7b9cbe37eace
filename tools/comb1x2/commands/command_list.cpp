// comb1x2 list: the columns of a sound combination back as text, in the format build reads.
#include <ostream>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/text/column_text.h"
#include "screen/packed_column.h"

namespace comb1x2 {

int RunList(const Arguments& arguments, const ToolStreams& io) {
  const SplitArguments split = Split(arguments, {}, {});
  if (split.help) return ShowUsage(io, "list");
  if (!split.error.empty()) return UsageError(io, "list", split.error);
  if (split.words.size() != 1) return UsageError(io, "list", "indique un directorio");
  if (!FolderExists(io, split.words[0])) return kExitRefused;
  const FolderLock lock = LockFolderForReading(split.words[0]);  // no build changes it meanwhile
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  if (!TestHostCombination(split.words[0], combination, summary, stop))
    return Refused(io, "combinación no válida: " + stop.reason);
  const auto list_file = [&](const ColumnFile& file, WalkStop&) {
    std::string text;
    for (size_t i = 0; i + 4 <= file.columns.size(); i += 4)
      text += ColumnLine(screen::ColumnFromBytes(file.columns.data() + i)) + "\n";
    io.out << text;
    return true;
  };
  if (!WalkColumnFiles(combination, list_file, stop)) return Refused(io, stop.reason);
  return kExitDone;
}

}  // namespace comb1x2
