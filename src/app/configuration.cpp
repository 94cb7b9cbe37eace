#include "app/configuration.h"

#include <array>
#include <vector>

#include "app/application_files.h"
#include "app/formats/configuration_table.h"
#include "app/startup.h"
#include "dialogs/message_box.h"
#include "dos/file_copy.h"
#include "dos/files.h"
#include "dos/memory_blocks.h"
#include "dos/result_status.h"
#include "dos/strings.h"
#include "dos/whole_file.h"
#include "pc/memory.h"
#include "pc/text/text.h"
#include "screen/video.h"

namespace app {
namespace {

using Path = std::array<uint8_t, kProgramPathBytes>;

constexpr auto kConfigName = "CONFIGZ.1"_cp850;
constexpr auto kBackupName = "CONFIGZ.1BK"_cp850;
// The new backup is written under this name beside the old one and takes its place only once it
// is complete, so that a failed copy never costs the installation its good backup.
constexpr auto kNewBackupName = "CONFIGZ.$$$"_cp850;

// The first folder's name is looked for in this many characters behind "X:\".
constexpr size_t kDriveRootLength = 3;
constexpr size_t kFirstFolderSearch = 14;

constexpr auto kNotFromHere = " ERROR: No ejecute el programa desde este directorio "_cp850;
constexpr auto kNoBaseDirectory =
    " ERROR: No encontrado el directorio base de la aplicación "_cp850;
constexpr auto kNoConfigPath = " ERROR: No encontrado path del CONFIGZ.1 "_cp850;
constexpr auto kRunInstaller =
    "Ejecute desde el disco de instalación [a:/b:] CONFIGZ1 [c/d..]"_cp850;
constexpr auto kFatalNoFiles = " ¡ ERROR FATAL ! No encontrado fichero CONFIGZ.1 (y BK) "_cp850;
constexpr auto kFatalInsertDisk =
    " Introduzca disco de instalación y ejecute \"CONFIGZ1 [disco destino]\" "_cp850;

enum class NotFound : uint8_t { kNoDrive = 1, kNoBaseDirectory = 2, kNoFile = 3 };

struct Lookup {
  Path config_path{};  // kept from one lookup to the next, as the messages show it
  Path backup_path{};
  Path entry_text{};
  uint16_t table_block = 0;    // Invariant: 0 whenever no lookup is running
  std::vector<uint8_t> table;  // the loaded file, as read from its block
  bool repaired = false;       // the repair has run in this lookup
};
Lookup lookup;

void ShowNotFound(NotFound code) {
  const uint8_t code_line[] = {' ', ' ', static_cast<uint8_t>('0' + static_cast<uint8_t>(code)),
                               ' ', 0};
  dialogs::MessageBox(dialogs::TwoLines(code_line, lookup.config_path.data()));
  switch (code) {
    case NotFound::kNoDrive: dialogs::MessageBox(dialogs::OneLine(kNotFromHere.data())); break;
    case NotFound::kNoBaseDirectory:
      dialogs::MessageBox(dialogs::OneLine(kNoBaseDirectory.data()));
      break;
    case NotFound::kNoFile:
      dialogs::MessageBox(dialogs::TwoLines(kNoConfigPath.data(), kRunInstaller.data()));
      break;
  }
}

bool NotFoundBecause(NotFound code) {
  ShowNotFound(code);
  return false;
}

// The base directory is "X:\FIRST\" of the program's path; CONFIGZ.1 lies in it.
bool FindConfigFile() {
  const Path program = ProgramPathOfEnvironment();
  if (program[1] != ':') return NotFoundBecause(NotFound::kNoDrive);
  size_t separator = 0;
  for (size_t i = kDriveRootLength; i < kDriveRootLength + kFirstFolderSearch; ++i) {
    if (program[i] == 0) break;
    if (program[i] == '\\') {
      separator = i;
      break;
    }
  }
  if (separator == 0) return NotFoundBecause(NotFound::kNoBaseDirectory);
  lookup.config_path.fill(0);
  dos::CopyBytes(lookup.config_path.data(), program.data(), separator + 1);
  dos::AppendString(lookup.config_path, kConfigName.data());
  if (!dos::FileExists(lookup.config_path.data())) return NotFoundBecause(NotFound::kNoFile);
  return true;
}

void ReleaseTable() {
  if (lookup.table_block != 0) dos::FreeBlock(lookup.table_block);
  lookup.table_block = 0;
  lookup.table.clear();
}

bool TableChecks() { return CheckedEntryCount(lookup.table).has_value(); }

bool LoadTable() {
  ReleaseTable();
  dos::LoadRequest request{lookup.config_path.data()};
  if (!dos::LoadWholeFile(request)) return false;
  lookup.table_block = request.block;
  lookup.table.assign(request.size, 0);
  pc::CopyFromPc(lookup.table, {request.block, 0});
  return true;
}

[[noreturn]] void FatalEnd() {
  ReleaseTable();
  dialogs::MessageBox(dialogs::TwoLines(kFatalNoFiles.data(), kFatalInsertDisk.data()));
  screen::ScreenShutdown(kExitRunFailed);
}

dos::FileRecord Named(const uint8_t* path) {
  dos::FileRecord file;
  dos::SetFileName(file, path);
  return file;
}

// CONFIGZ.1 copied to a new backup that replaces the old one once it is whole.
bool RenewBackup() {
  Path new_backup = lookup.config_path;
  dos::ReplaceFileName(new_backup, kNewBackupName.data());
  dos::FileRecord destination = Named(new_backup.data());
  dos::FileRecord source = Named(lookup.config_path.data());
  uint32_t size = 0;
  if (!dos::CopyFile(destination, source, size)) return false;  // it leaves no partial copy
  if (dos::RenameFile(destination, lookup.backup_path.data())) return true;
  dos::DeleteFile(destination);
  return dos::ReturnFailure();
}

// The backup copied over CONFIGZ.1; the program cannot go on without a configuration that
// checks, so a missing backup, a failed copy or a backup that does not check either ends it.
// The backup itself is only ever replaced by a copy of a file that checks.
bool RepairFromBackup() {
  lookup.repaired = true;
  ReleaseTable();
  lookup.backup_path = lookup.config_path;
  dos::ReplaceFileName(lookup.backup_path, kBackupName.data());
  if (!dos::FileExists(lookup.backup_path.data())) FatalEnd();
  dos::FileRecord destination = Named(lookup.config_path.data());
  dos::FileRecord source = Named(lookup.backup_path.data());
  uint32_t size = 0;
  if (!dos::CopyFile(destination, source, size)) FatalEnd();
  if (!LoadTable() || !TableChecks()) FatalEnd();
  return RenewBackup();
}

bool LoadAndCheckTable() {
  if (!LoadTable()) return false;
  if (!TableChecks()) return RepairFromBackup();
  return true;
}

bool FailLookup() {
  ReleaseTable();
  // The repair runs once in a lookup at most: it may have put a good file in place, which the
  // next lookup finds, but this one fails.
  if (!lookup.repaired) RepairFromBackup();
  ReleaseTable();
  return dos::ReturnFailure();
}

}  // namespace

bool GetConfiguredDirectory(uint16_t entry, uint8_t* destination) {
  lookup.repaired = false;
  if (!FindConfigFile() || !LoadAndCheckTable()) return FailLookup();
  const auto text = ConfigEntryText(lookup.table, entry);
  if (!text) return FailLookup();
  lookup.entry_text.fill(0);
  dos::CopyBytes(lookup.entry_text.data(), reinterpret_cast<const uint8_t*>(text->data()),
                 text->size());
  ReleaseTable();
  if (destination) dos::CopyBytes(destination, lookup.entry_text.data(), text->size() + 1);
  return dos::ReturnSuccess();
}

void ResetConfiguration() { lookup = Lookup{}; }

}  // namespace app
