// comb1x2 list: the columns of a sound combination back as text, in the format build reads.
#include <ostream>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/text/column_text.h"
#include "screen/packed_column.h"

namespace comb1x2 {
namespace {

// {"column": "1X2…", "excluded": false}, one a line, with the comma before all but the first.
std::string ColumnJson(const std::string& column, bool first) {
  // ColumnLine marks an excluded column with a leading '-'. JSON carries that mark as a boolean
  // instead, so "-1X2…" becomes the column "1X2…" with excluded true.
  const bool excluded = column.starts_with('-');
  return std::string(first ? "" : ",\n") + "{\"column\": \"" + column.substr(excluded ? 1 : 0) +
         "\", \"excluded\": " + (excluded ? "true" : "false") + "}";
}

int RunList(const CommandLine& line, const ToolStreams& io) {
  if (!FolderExists(io, line.words[0])) return kExitRefused;
  // The lock lives until the function returns, so it covers both the test and the later walk.
  const FolderLock lock =
      LockFolderForReading(line.words[0], io.err);  // no build changes it meanwhile
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  // The whole combination is tested before the opening bracket or a column is written, so an
  // invalid one leaves the output empty.
  if (!TestHostCombination(line.words[0], combination, summary, stop))
    return Refused(io, "combinación no válida: " + stop.reason);
  const bool json = line.Has("--json");
  // This is kept outside the visitor because the comma must also separate the last column of one
  // file from the first of the next.
  bool first = true;
  const auto list_file = [&](const ColumnFile& file, WalkStop&) {
    std::string text;
    // A packed column takes four bytes. The bound i + 4 keeps the read inside the buffer, whatever
    // its length.
    for (size_t i = 0; i + 4 <= file.columns.size(); i += 4) {
      const std::string column = ColumnLine(screen::ColumnFromBytes(file.columns.data() + i));
      text += json ? ColumnJson(column, first) : column + "\n";
      first = false;
    }
    // The text is gathered and written once a file rather than once a column.
    io.out << text;
    return true;
  };
  if (json) io.out << "[";
  if (!WalkColumnFiles(combination, list_file, stop)) return Refused(io, stop.reason);
  if (json) io.out << "]\n";
  return kExitDone;
}

constexpr OptionRow kListOptions[] = {
    {.name = "--json"},
};

}  // namespace

extern const CommandForm kListCommand = {
    .name = "list",
    .run = RunList,
    .words = "DIR",
    .word_count = {1, 1, "indique un directorio"},
    .options = kListOptions,
    .summary = "escribe las columnas como texto",
    .about =
        "Escribe las columnas de la combinación de DIR, una por línea, en el formato de build\n"
        "(las excluidas con '-' delante). Con --json, una lista de objetos\n"
        "{\"column\": \"1X2...\", \"excluded\": false}.\n",
};

}  // namespace comb1x2
