// comb1x2 build: the columns of the text on the input written as a combination, all at once.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/held_signals.h"
#include "comb1x2/combination/host_files.h"
#include "comb1x2/combination/made_folders.h"
#include "comb1x2/commands/build_output.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/text/fault_text.h"
#include "scrutiny/core/combination_format.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;

// Turns columns into a combination folder and decides when nothing may be touched. RunBuild
// settles the options and the source, has FolderTakesTheBuild look at the folder, reads the text,
// and hands the columns to WriteColumnsAsCombination, which tests and encodes them in memory
// before WriteCombination goes to the disk. There the order matters: folder made, lock taken,
// files staged and synced, then committed with the signals held. TargetTakesTheBuild and
// WriteColumnsAsCombination let another command join the same path with columns of its own. The
// limit below lets 65,535 excluded columns pass and refuses 65,536.
constexpr uint32_t kMostExcluded = 0xFFFF;  // the PAR file counts them in 16 bits

// Holds the same four values as CombinationTarget, in the order RequestOf fills them; both are
// brace-initialised by position, so a field added or moved here has to move there too.
struct BuildRequest {
  fs::path folder;
  uint16_t type = 1;
  bool force = false;  // replace a combination the folder holds
  LockWait wait = LockWait::kWait;
};

// Why the combination test would refuse these columns, or "".
std::string RefusalOf(const std::vector<screen::PackedColumn>& columns) {
  if (columns.empty()) return "no hay ninguna columna";
  const uint32_t excluded = CountExcluded(columns);
  if (excluded > kMostExcluded)
    return Grouped(excluded) + " columnas excluidas (como mucho " + Grouped(kMostExcluded) + ")";
  // Each pass covers the columns of one output file, since the all-ones limit is per file and not
  // per combination. With two full files and 10 columns over, the third pass takes just those 10,
  // because std::min stops `end` at the last column.
  for (size_t first = 0; first < columns.size(); first += scrutiny::kColumnsPerFullFile) {
    const auto end =
        columns.begin() + std::min(columns.size(), first + scrutiny::kColumnsPerFullFile);
    // An all-ones column is the packed value 0, so counting zeros counts them.
    const auto all_ones = std::count(columns.begin() + first, end, 0u);
    if (all_ones > scrutiny::kMaxAllOnesPerFile)
      return ColumnFileName(static_cast<uint32_t>(first / scrutiny::kColumnsPerFullFile)) +
             " tendría " + Grouped(all_ones) + " columnas todo -UNOS- (como mucho 50)";
  }
  return "";
}

// Shared by the early look at the folder and the second one under the lock, so both refuse with
// the same words.
std::string AlreadyHeld(const BuildRequest& request) {
  return request.folder.string() + " ya tiene una combinación (--force la sustituye)";
}

// Before the input is read: the folder is one a build may write.
bool FolderTakesTheBuild(const ToolStreams& io, const BuildRequest& request) {
  std::error_code error;
  // The overload with an error code does not throw. A path whose status cannot be had counts as
  // not existing below, so the build goes on and meets the trouble when it creates or locks the
  // folder.
  const fs::file_status status = fs::status(request.folder, error);
  if (!fs::exists(status)) return true;  // the build creates it
  std::string refusal;
  if (!fs::is_directory(status))
    refusal = request.folder.string() + " no es un directorio";
  else if (!request.force && HoldsCombination(CombinationNamesIn(request.folder)))
    refusal = AlreadyHeld(request);
  if (refusal.empty()) return true;
  Refused(io, refusal);
  return false;
}

int RefuseBadLines(const ToolStreams& io, const ReadColumns& read) {
  io.err << "comb1x2: columnas no válidas:\n";
  for (const BadLine& line : read.bad_lines)
    io.err << "  línea " << Grouped(line.number) << " \"" << line.shown << "\": " << line.reason
           << "\n";
  // `bad_lines` may hold fewer lines than were bad, while `bad_line_count` has the total: with 25
  // bad lines and 20 kept, the last line speaks of 5 more.
  if (read.bad_line_count > read.bad_lines.size())
    io.err << "  y "
           << Counted(read.bad_line_count - read.bad_lines.size(), "línea más no válida",
                      "líneas más no válidas")
           << "\n";
  return kExitRefused;
}

// Returns true with `lock` held exclusively, or false once the refusal has been written, so the
// caller just returns its status.
bool LockForBuild(const ToolStreams& io, const BuildRequest& request, FolderLock& lock) {
  const std::string name = request.folder.string();
  const std::string busy = name + " está en uso por otra orden de comb1x2";
  // The first try never waits, even when the request allows it, so that the user is told why the
  // tool stands still before the second call blocks.
  LockOutcome outcome = LockFolder(request.folder, LockMode::kExclusive, LockWait::kNoWait, lock);
  if (outcome == LockOutcome::kBusy && request.wait == LockWait::kWait) {
    io.err << "comb1x2: " << busy << "; se espera a que acabe\n";
    outcome = LockFolder(request.folder, LockMode::kExclusive, LockWait::kWait, lock);
  }
  // Copied at once, because the string building and output below may change errno before
  // SystemErrorText gets to it.
  const int error = errno;
  if (outcome == LockOutcome::kLocked) return true;
  const std::string verb = outcome == LockOutcome::kUnlockable ? "bloquear " : "abrir ";
  Refused(io, outcome == LockOutcome::kBusy
                  ? busy
                  : "no se puede " + verb + name + ": " + SystemErrorText(error));
  return false;
}

[[noreturn]] void EndInterrupted(const ToolStreams& io, const BuildRequest& request,
                                 MadeFolders& made, int signal) {
  // Done by hand because this function never returns: the destructors of the caller's locals do
  // not run.
  made.RemoveEmpty();
  io.err << "comb1x2: interrumpida: la combinación de " << request.folder.string()
         << " queda como estaba\n";
  // A process ended by a signal does not write out what its streams still hold.
  io.out.flush();
  EndBySignal(signal);
}

// Under the exclusive lock: the staged files written and synced, then put in place with the
// ending signals held back. A signal that came during the commit ends the tool once the folder is
// whole and `done` is said. The folders the build made go again unless the combination is in
// place.
int WriteCombination(const ToolStreams& io, const BuildRequest& request,
                     const CombinationFiles& files, const std::string& done) {
  std::error_code error;
  // Declared before the lock and so destroyed after it. The early returns below rely on this
  // object to take back the folders it made, until Keep is called.
  MadeFolders made(request.folder, error);
  if (error)
    return Refused(
        io, "no se puede crear " + request.folder.string() + ": " + SystemErrorText(error.value()));
  FolderLock lock;
  if (!LockForBuild(io, request, lock)) return kExitRefused;
  // Under the exclusive lock no other build that takes it can be staging here, so staging found
  // now is left over from one that ended early.
  RemoveDeadStaging(request.folder);
  // Another build may have written the folder while this one waited.
  if (!request.force && HoldsCombination(CombinationNamesIn(request.folder)))
    return Refused(io, AlreadyHeld(request));

  // Must exist before the first staged byte: from here a signal shows up as a nonzero Received(),
  // which gives this function the chance to clear its staging first.
  const InterruptWatch watch;
  const std::vector<NewFile> named = FilesInOrder(files);
  Staging staging;
  std::string reason;
  // The callback lets a long write stop early on a signal. Syncing is tried only after a complete
  // write, and both steps report through the same `reason`.
  const bool staged =
      WriteStaging(
          request.folder, named, [&] { return watch.Received() != 0; }, staging, reason) &&
      SyncStaging(staging, named, reason);
  // A signal that came after a successful staging still cancels the build, since the commit has
  // not begun and the folder's combination is untouched.
  if (!staged || watch.Received() != 0) {
    RemoveStaging(staging);
    // Asked before `reason` is used: a write stopped by the signal is an interruption, not a fault
    // to report. The staging is already gone by then, as EndInterrupted does not come back.
    if (watch.Received() != 0) EndInterrupted(io, request, made, watch.Received());
    return Refused(io, reason);
  }
  {
    // The inner block sets how long the signals are held: from before the commit until the report
    // has been flushed.
    const HeldSignals held;
    if (!CommitStaging(lock, request.folder.string(), named, kParFileName, staging, reason))
      return Refused(io, reason);
    // Only after a successful commit; on the refusal above, `made` may still take its folders
    // back.
    made.Keep();
    // Said while the signals still wait: a signal let through first would end the tool without
    // a word of the combination it put in place.
    io.out << done;
    io.out.flush();
  }
  // Stands outside the block so that a signal held during the commit has been let through by the
  // time it is asked for.
  if (watch.Received() != 0) EndBySignal(watch.Received());
  return kExitDone;
}

BuildRequest RequestOf(const CombinationTarget& target) {
  return {target.folder, target.type, target.force, target.wait};
}

// Built before the writing starts, so that nothing but the output itself is left to do while the
// signals are held.
std::string WrittenReport(const CombinationFiles& files,
                          const std::vector<screen::PackedColumn>& columns, uint16_t type) {
  return "Combinación escrita: " + Counted(files.column_files.size(), "fichero", "ficheros") +
         ", " + Counted(columns.size(), "columna", "columnas") + ", " +
         Counted(CountExcluded(columns), "excluida", "excluidas") + ", tipo " +
         std::to_string(type) + "\n";
}

int RunBuild(const CommandLine& line, const ToolStreams& io) {
  // The word count was checked against at least one word, so the first exists; the other fields
  // keep their defaults of type 1, no force and waiting.
  BuildRequest request{line.words[0]};
  // CheckType has let through just "0" or "1", so the first character is the whole value: '1' -
  // '0' gives 1.
  if (line.Has("--type")) request.type = static_cast<uint16_t>(line.Value("--type")[0] - '0');
  request.force = line.Has("--force");
  if (line.Has("--no-wait")) request.wait = LockWait::kNoWait;
  // The columns come from the file named after DIR, else ('-' or nothing) from standard input;
  // a file that cannot be read is refused before the folder is touched.
  const bool from_file = line.words.size() == 2 && line.words[1] != "-";
  std::ifstream file;
  if (from_file) {
    std::error_code error;
    // Opening a directory as a stream can succeed on some systems and fail only at the first read,
    // which would look like an input without columns.
    if (std::filesystem::is_directory(line.words[1], error))
      return Refused(io, line.words[1] + " es un directorio, no un fichero de columnas");
    file.open(line.words[1], std::ios::binary);
    if (!file) return Refused(io, "no se puede leer " + line.words[1]);
  }
  // Comes before the reading so that nobody types or pipes in a long list for a folder that will
  // be refused.
  if (!FolderTakesTheBuild(io, request)) return kExitRefused;

  if (!from_file && io.input_is_terminal)
    io.err
        << "comb1x2: se leen las columnas de la entrada estándar, una por línea (Ctrl+D termina)\n";
  // Both sources are read as std::istream; `file` is declared outside the branch above so that it
  // is still open here.
  const ReadColumns read =
      ReadColumnText(from_file ? static_cast<std::istream&>(file) : io.in, scrutiny::kMaxColumns);
  // Bad lines go first because they can be listed one by one; `refusal` is a single reason for the
  // text as a whole.
  if (read.bad_line_count != 0) return RefuseBadLines(io, read);
  if (!read.refusal.empty()) return Refused(io, "columnas no válidas: " + read.refusal);
  return WriteColumnsAsCombination(io, {request.folder, request.type, request.force, request.wait},
                                   read.columns);
}

constexpr OptionRow kBuildOptions[] = {
    {.name = "--type", .value = "0|1", .check = CheckType},
    {.name = "--force"},
    {.name = "--no-wait"},
};

}  // namespace

// Follows the ValueCheck convention, "" for a good value. It is outside the unnamed namespace
// because develop's --type row uses it too.
std::string CheckType(const std::string& value) {
  return value == "0" || value == "1" ? "" : "el tipo debe ser 0 o 1";
}

// Lets a command with slow work ahead refuse the folder before starting it. It holds no lock, so
// WriteCombination looks again once it has one.
bool TargetTakesTheBuild(const ToolStreams& io, const CombinationTarget& target) {
  return FolderTakesTheBuild(io, RequestOf(target));
}

// Tests and encodes before any folder is made or locked, so columns that are refused leave the
// disk as it was. Returns the exit status of the command.
int WriteColumnsAsCombination(const ToolStreams& io, const CombinationTarget& target,
                              const std::vector<screen::PackedColumn>& columns) {
  if (const std::string refusal = RefusalOf(columns); !refusal.empty())
    return Refused(io, "columnas no válidas: " + refusal);
  const CombinationFiles files = EncodeCombination(columns, target.type);
  return WriteCombination(io, RequestOf(target), files, WrittenReport(files, columns, target.type));
}

extern const CommandForm kBuildCommand = {
    .name = "build",
    .run = RunBuild,
    .words = "DIR [FICHERO|-]",
    .word_count = {1, 2, "indique un directorio y, si acaso, el fichero de columnas"},
    .options = kBuildOptions,
    .input = "[< columnas.txt]",
    .summary = "construye la combinación",
    .about =
        "Lee las columnas de FICHERO o, sin él o con '-', de la entrada estándar.\n"
        "Una columna por línea: 15 signos 1, X, x, 2. Una línea que empieza por '-' es una\n"
        "columna excluida; se saltan las líneas en blanco y las que empiezan por '#'. Ninguna "
        "línea\n"
        "puede pasar de 1.024 bytes. Las líneas no válidas se dicen una a una (hasta 20).\n"
        "Escribe en DIR COMB_1X2.PAR, COMB_1X2.000 ... y COMBIMAT.1X2 (tipo 1, con sumas de\n"
        "control, salvo --type 0) y crea DIR si no existe. Si DIR ya tiene una combinación, solo\n"
        "la sustituye con --force. La escribe entera o no la toca: si algo falla o se interrumpe\n"
        "queda la combinación anterior o, a lo sumo, ninguna (sin COMB_1X2.PAR), nunca una "
        "mezcla.\n"
        "Si otra orden de comb1x2 usa DIR, espera a que acabe; con --no-wait no espera y falla.\n",
};

}  // namespace comb1x2
