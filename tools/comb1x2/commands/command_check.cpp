// comb1x2 check: the combination test and the mismatch table, with a one-line summary or reason
// (or one JSON object).
#include <ostream>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/text/fault_text.h"
#include "comb1x2/text/json_text.h"

namespace comb1x2 {
namespace {

// Judges a folder in two steps, the combination itself and then its mismatch table, and answers
// with an exit status and a text or JSON verdict. RunCheck holds a reading lock over both steps,
// so they see the same state of the folder. The first failure ends the check through Invalid,
// which puts the reason in a JSON object on the output when asked and then refuses as usual, so
// the status is the same with and without --json.
int Invalid(const ToolStreams& io, bool json, const std::string& why) {
  if (json) io.out << "{\"valid\": false, \"reason\": " << JsonString(why) << "}\n";
  return Refused(io, why);
}

int RunCheck(const CommandLine& line, const ToolStreams& io) {
  const unsigned threads = ThreadsOf(line);
  const bool json = line.Has("--json");
  if (!FolderExists(io, line.words[0])) return kExitRefused;
  // Kept in a named local so that it lives until the function returns; a temporary would be gone
  // before the test began.
  const FolderLock lock =
      LockFolderForReading(line.words[0], io.err);  // no build changes it meanwhile
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  // The empty braces pass no visitors: this command needs the verdict and the summary, not the
  // columns. `stop.reason` is read only when the test fails.
  if (!TestHostCombination(line.words[0], threads, {}, combination, summary, stop))
    return Invalid(io, json, "combinación no válida: " + stop.reason);
  // The program refuses to start without a sound table: a copy without one is no copy to hand out.
  std::vector<uint8_t> table;
  std::string reason;
  // The loaded table is not used afterwards; loading it is the test.
  if (!LoadHostMismatchTable(line.words[0], table, reason)) return Invalid(io, json, reason);
  if (json) {
    // The numbers go out bare, without the grouping or plural words of the text form, so that they
    // stay valid JSON numbers.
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

// Neither option changes what is tested: one picks the form of the answer, the other the number of
// threads.
constexpr OptionRow kCheckOptions[] = {
    {.name = "--json"},
    kThreadsRow,
};

}  // namespace

extern const CommandForm kCheckCommand = {
    .name = "check",
    .run = RunCheck,
    .words = "DIR",
    .word_count = {1, 1, "indique un directorio"},
    .options = kCheckOptions,
    .summary = "comprueba la combinación y su tabla",
    .about =
        "Comprueba la combinación de DIR como el programa antes de escrutar: tamaños, signos,\n"
        "columnas todo -UNOS-, columnas excluidas y sumas de control; y COMBIMAT.1X2 como el\n"
        "programa al empezar. Escribe un resumen, o el motivo por el que no es válida (estado 1).\n"
        "Con --json escribe un objeto {\"valid\": true, \"files\": n, \"columns\": n,\n"
        "\"excluded\": n, \"type\": t}, o {\"valid\": false, \"reason\": \"...\"}.\n",
};

}  // namespace comb1x2
