/*
 * Collects a complete runnable copy of a combination folder in memory, then lays such a collection
 * out on disk. Gathering holds the readers' lock, tests the combination, and appends its files,
 * the optional ones, the configuration table, the shell script, the program if one is given, and
 * the readme. Writing splits the list into the DOS subfolder and the top folder, fills them in
 * that order and sets the execute permissions last. Between the two phases the only shared state
 * is the vector of CopyFile, so the same list can also be packed into an archive.
 */
#include "comb1x2/installation/member_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_files.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/installation/installation_table.h"
#include "pc/host/fallback_keys.h"

namespace comb1x2 {
namespace fs = std::filesystem;

namespace {

constexpr char kShellFolder[] = "DOS";
constexpr char kShellName[] = "ZDOS.MAR";
constexpr char kProgramName[] = "escrutinio";
constexpr char kReadmeName[] = "LEEME.txt";
// The files beside the combination that a copy takes where the folder has them.
constexpr const char* kOptionalFiles[] = {"JORNADA.1X2", "PERSCOP.1X2"};
// Bounds for what is read whole: no PAR file, record or title screen comes near 64 KiB, and no
// build of the program near 256 MiB.
constexpr uint64_t kLongestSmallFile = 64 * 1024;
constexpr uint64_t kLongestProgram = 256ull * 1024 * 1024;

// A file of exactly `limit` bytes is accepted. A longer one is refused by its reported size, so
// that a cut-off prefix is never taken for the whole file.
bool ReadWhole(const fs::path& file, uint64_t limit, std::vector<uint8_t>& bytes,
               std::string& reason) {
  uint64_t size = 0;
  if (!ReadFilePrefix(file, limit, bytes, size, reason)) return false;
  if (size <= limit) return true;
  reason = "no se puede leer " + file.string() + ": es demasiado grande";
  return false;
}

std::vector<uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The combination as tested: the column files, the table and the PAR file last.
bool GatherCombination(const CopySource& source, std::vector<CopyFile>& files,
                       std::string& reason) {
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  // The test runs before anything is appended, so an invalid combination adds no files at all.
  if (!TestHostCombination(source.folder, source.threads, {}, combination, summary, stop)) {
    reason = "combinación no válida: " + stop.reason;
    return false;
  }
  std::vector<uint8_t> table;
  if (!LoadHostMismatchTable(source.folder, table, reason)) return false;
  const bool walked = WalkColumnFiles(
      combination,
      [&](const ColumnFile& file, WalkStop&) {
        // The bytes are copied into a vector that the CopyFile owns, so they outlast the walk.
        files.push_back({ColumnFileName(file.k), {file.bytes.begin(), file.bytes.end()}});
        return true;
      },
      stop);
  if (!walked) {
    reason = stop.reason;
    return false;
  }
  files.push_back({kTableFileName, std::move(table)});
  CopyFile par{kParFileName, {}};
  if (!ReadWhole(FindFile(source.folder, kParFileName), kLongestSmallFile, par.bytes, reason))
    return false;
  files.push_back(std::move(par));
  return true;
}

// The folder's own table when it has one that checks, else the installation's default one.
bool GatherConfigTable(const fs::path& folder, std::vector<CopyFile>& files, std::string& reason) {
  std::vector<uint8_t> table;
  // A table that is present but does not check stops the copy, rather than being quietly replaced
  // by the default; only a missing one is.
  switch (ReadConfigTable(folder, table, reason)) {
    case TableFound::kRefused: return false;
    case TableFound::kMissing:
      if (!EncodeConfigTable(DefaultConfigEntries(), table, reason)) return false;
      break;
    case TableFound::kSound: break;
  }
  // The first push copies the table and the second moves it. The order matters: moving first would
  // leave nothing for the other file.
  files.push_back({kConfigTableName, table});
  files.push_back({kConfigBackupName, std::move(table)});
  return true;
}

bool GatherOptionalFiles(const fs::path& folder, std::vector<CopyFile>& files,
                         std::string& reason) {
  for (const char* name : kOptionalFiles) {
    const fs::path file = FindFile(folder, name);
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone counts as present and
    // goes on to the read instead of being skipped as absent.
    if (!fs::exists(fs::symlink_status(file, error))) continue;
    CopyFile copy{name, {}};
    if (!ReadWhole(file, kLongestSmallFile, copy.bytes, reason)) return false;
    files.push_back(std::move(copy));
  }
  return true;
}

// A folder the copy made is removed again unless the copy was put in place.
struct MadeFolder {
  // Empty while nothing has been created, in which case the destructor has nothing to remove.
  fs::path path;
  bool kept = false;
  ~MadeFolder() {
    std::error_code ignored;
    if (!path.empty() && !kept) fs::remove_all(path, ignored);
  }
};

// The folder and any of its parents that are missing; the first one made is the one to remove.
bool MakeFolder(const fs::path& folder, MadeFolder& made, std::string& reason) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return true;
  // Climbs to the topmost folder that does not exist yet. For /a/b/c where only /a exists, it
  // moves from /a/b/c to /a/b and stops there because /a exists. Removing /a/b later undoes
  // everything that create_directories makes, and nothing that was there before.
  fs::path first_missing = folder;
  while (first_missing.has_parent_path() && first_missing.parent_path() != first_missing &&
         !fs::exists(first_missing.parent_path(), error))
    first_missing = first_missing.parent_path();
  if (!fs::create_directories(folder, error)) {
    reason = "no se puede crear " + folder.string() + ": " + SystemErrorText(error.value());
    return false;
  }
  // Only the first folder made is recorded. If `out` was new, the later call for its DOS folder
  // must not replace the higher path, or a failure would leave `out` behind. If `out` already
  // existed, DOS is what gets recorded and `out` itself is not removed.
  if (made.path.empty()) made.path = first_missing;
  return true;
}

bool MarkExecutable(const fs::path& file, std::string& reason) {
  if (::chmod(file.c_str(), 0755) == 0) return true;
  reason = "no se puede hacer ejecutable " + file.string() + ": " + SystemErrorText(errno);
  return false;
}

// The comparison is case-sensitive and matches the names exactly as the copy itself spells them.
// The prefix takes in the column files, whatever follows the dot.
bool IsCombinationFile(const std::string& name) {
  return name == kParFileName || name == kTableFileName || name.starts_with("COMB_1X2.");
}

// The files of one folder of the copy; the combination's commit where it holds a PAR file.
bool PutInFolder(const fs::path& folder, const std::vector<const CopyFile*>& files,
                 std::string& reason) {
  std::vector<NewFile> named;
  bool has_par = false;
  for (const CopyFile* file : files) {
    const std::string leaf = fs::path(file->name).filename().string();
    has_par = has_par || leaf == kParFileName;
    // A record or table of another letter case in the folder is replaced, not doubled; the
    // combination's commit removes such names of its own files itself.
    named.push_back(
        {IsCombinationFile(leaf) ? leaf : FindFile(folder, leaf).filename().string(), file->bytes});
  }
  // Without a PAR file, as in the DOS folder, the files need no combination commit. With one, the
  // rest of this function takes the exclusive lock, stages the files, syncs them and commits.
  if (!has_par) return WriteFilesBeside(folder, named, reason);
  FolderLock lock;
  if (LockFolder(folder, LockMode::kExclusive, LockWait::kWait, lock) != LockOutcome::kLocked) {
    reason = "no se puede escribir en " + folder.string() + ": " + SystemErrorText(errno);
    return false;
  }
  // Done only once the exclusive lock is held, so that another writer using the same lock cannot
  // be halfway through its own staging.
  RemoveDeadStaging(folder);
  Staging staging;
  // Everything is written and synced before the commit starts, so a full disk shows up here, while
  // the old combination is still in place. Whatever was staged is then removed.
  if (!WriteStaging(
          folder, named, [] { return false; }, staging, reason) ||
      !SyncStaging(staging, named, reason)) {
    RemoveStaging(staging);
    return false;
  }
  return CommitStaging(lock, folder.string(), named, kParFileName, staging, reason);
}

}  // namespace

// exec replaces the script's own process with the user's shell, so typing exit there ends the
// whole command and goes back to the program. The `:-` form falls back to /bin/sh when SHELL is
// unset and also when it is empty.
const char* const kShellScript =
    "#!/bin/sh\n"
    "echo 'Escriba exit para volver a escrutinio.'\n"
    "exec \"${SHELL:-/bin/sh}\"\n";

// The flag must match whether the program is in the copy, because it decides if the reader is told
// to run ./escrutinio from the folder or an installed escrutinio with the folder as its argument.
std::string MemberReadme(bool with_program) {
  std::string text =
      "escrutinio: la copia de la combinación de la peña\n"
      "\n";
  text += with_program ? "Para empezar, desde esta carpeta:\n"
                         "    ./escrutinio\n"
                         "o desde cualquier otra, con la ruta de esta:\n"
                         "    /ruta/de/la/copia/escrutinio\n"
                       : "Para empezar, con escrutinio instalado:\n"
                         "    escrutinio /ruta/de/la/copia\n"
                         "o, desde esta carpeta, escrutinio sin más.\n";
  text +=
      "El terminal ha de tener al menos 80 columnas y 25 filas.\n"
      "\n"
      "Escriba los 15 resultados de la jornada con 1, X y 2 (arriba y abajo para moverse; una\n"
      "columna pegada llena la rejilla) y pulse F10 para escrutar.\n"
      "\n"
      "Teclas:\n"
      "  1, X, 2     el signo del partido\n"
      "  F10         escrutar\n"
      "  F1          ayuda\n"
      "  ESC         salir (la jornada se guarda)\n"
      "  Alt+D       en una pregunta, abre una consola; exit vuelve a la pregunta\n"
      "  Alt+F9      guarda la pantalla en dibu.dib\n"
      "  Alt+F10     muestra la memoria libre\n"
      "\n"
      "Los aciertos son los de los partidos 1 a 14; 15 aciertos son 14 con el 15 también\n"
      "acertado, y esas columnas cuentan además en 14.\n"
      "\n";
  // The fallback keys come from a shared constant, so this help follows any change made to it.
  text += pc::host::kFallbackKeysHelp;
  return text;
}

bool GatherMemberCopy(const CopySource& source, std::vector<CopyFile>& files, std::string& reason,
                      std::ostream& err) {
  // Held by a local until the function returns, so the test and all the reads of the folder see
  // the same state.
  const FolderLock lock =
      LockFolderForReading(source.folder, err);  // no build changes it meanwhile
  // Files are only ever appended, so the caller should pass an empty vector. After a failure it
  // may hold part of a copy and must not be written out.
  if (!GatherCombination(source, files, reason) ||
      !GatherOptionalFiles(source.folder, files, reason) ||
      !GatherConfigTable(source.folder, files, reason))
    return false;
  // Gives the name "DOS/ZDOS.MAR"; the folder part is what later sends it to the subfolder. The
  // final true marks it as executable.
  files.push_back({std::string(kShellFolder) + "/" + kShellName, BytesOf(kShellScript), true});
  if (!source.program.empty()) {
    CopyFile program{kProgramName, {}, true};
    if (!ReadWhole(source.program, kLongestProgram, program.bytes, reason)) return false;
    files.push_back(std::move(program));
  }
  files.push_back({kReadmeName, BytesOf(MemberReadme(!source.program.empty()))});
  return true;
}

bool WriteMemberCopy(const fs::path& out, const std::vector<CopyFile>& files, std::string& reason) {
  // From here on, any early return lets the destructor remove the folders this call created.
  MadeFolder made;
  if (!MakeFolder(out, made, reason) || !MakeFolder(out / kShellFolder, made, reason)) return false;
  // These point into `files`, which stays unchanged for the whole call, so the pointers remain
  // valid.
  std::vector<const CopyFile*> top, shell;
  for (const CopyFile& file : files)
    (fs::path(file.name).has_parent_path() ? shell : top).push_back(&file);
  // DOS is filled first, so a failure there returns before an old combination in `out` has been
  // touched.
  if (!PutInFolder(out / kShellFolder, shell, reason) || !PutInFolder(out, top, reason))
    return false;
  // The steps above pass on only names and bytes, not the executable flag, so permissions are set
  // once the files are in place.
  for (const CopyFile& file : files)
    if (file.executable && !MarkExecutable(FindFile(out, file.name), reason)) return false;
  // Set only after every step has succeeded; setting it sooner would leave a half-made copy on
  // disk after an error.
  made.kept = true;
  return true;
}

}  // namespace comb1x2
