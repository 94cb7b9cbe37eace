#pragma once
// Puts a new combination in a folder all at once. Its files are first written and synced under a
// staging folder inside the folder; the commit then removes the old PAR file, renames the new
// files in, removes the old files the new combination lacks and puts the new PAR file in place
// last, syncing the folder between the steps. A PAR file is what makes the files a combination,
// so an interruption at any point leaves the old combination, the new one, or no PAR file at all
// (which every reader refuses), never one PAR over a mix of old and new columns.
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/combination/folder_lock.h"
#include "pc/posix/unique_fd.h"

namespace comb1x2 {

// Staging folders are named after this, so that the next build finds what a dead one left.
inline constexpr char kStagingPrefix[] = ".comb1x2-";

struct NewFile {
  std::string name;
  std::span<const uint8_t> bytes;
};

// The files of an encoded combination, with the standard table, in the order they are put in
// place: the column files, the table, the PAR file last.
std::vector<NewFile> FilesInOrder(const CombinationFiles& files);

// The names in the folder that belong to a combination, in whatever case a copy from a DOS
// diskette gave them.
struct CombinationNames {
  std::vector<std::string> par;           // COMB_1X2.PAR
  std::vector<std::string> column_files;  // COMB_1X2.000 to COMB_1X2.999
  std::vector<std::string> table;         // COMBIMAT.1X2
};
CombinationNames CombinationNamesIn(const std::filesystem::path& folder);
// A folder holds a combination where it has a PAR file or any column file.
bool HoldsCombination(const CombinationNames& names);

// The staging folder of one write. It goes, with whatever was written into it, when the record
// goes, unless its files were put in place (the commit takes it away itself then): no path out of
// a build, an exception's included, leaves one behind.
struct Staging {
  Staging() = default;
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  ~Staging();

  std::filesystem::path path;  // empty when there is none
  pc::posix::UniqueFd descriptor;
};

// Pre for the rest: the folder is held with the exclusive lock.

// Removes the staging folders that builds which died left in the folder.
void RemoveDeadStaging(const std::filesystem::path& folder);

// Writes every file into a fresh staging folder. `stop` is asked before each file; when it says
// yes the writing ends, false with an empty reason.
bool WriteStaging(const std::filesystem::path& folder, const std::vector<NewFile>& files,
                  const std::function<bool()>& stop, Staging& staging, std::string& reason);
// Every staged file to the disk, then the staging folder.
bool SyncStaging(const Staging& staging, const std::vector<NewFile>& files, std::string& reason);
void RemoveStaging(Staging& staging);

// The staged files put in place in `files` order, the one named `last` (the PAR file) after all
// the others; the staging folder is removed. On failure the reason says what the folder holds.
bool CommitStaging(const FolderLock& folder, const std::string& folder_name,
                   const std::vector<NewFile>& files, const std::string& last, Staging& staging,
                   std::string& reason);

// The staged files put in place in `files` order, removing nothing else: for files that sit
// beside a combination (the matchday record, the title screen). The staging folder is removed.
bool PutStagedInPlace(const FolderLock& folder, const std::string& folder_name,
                      const std::vector<NewFile>& files, Staging& staging, std::string& reason);

// Writes every file under the folder's lock into a fresh staging folder inside `folder`, syncs
// them, then puts them in place in the order given (the last after the others), leaving every
// other file of the folder as it is. If a write fails, `folder` is left as it was.
bool WriteFilesBeside(const std::filesystem::path& folder, const std::vector<NewFile>& files,
                      std::string& reason);
// The same under the exclusive lock that the caller took before it read what it changes, so that
// no other writer's change falls between that read and this write.
bool WriteFilesBeside(const FolderLock& held, const std::filesystem::path& folder,
                      const std::vector<NewFile>& files, std::string& reason);
// The folder's exclusive lock, waited for; false with the reason.
bool LockFolderForWriting(const std::filesystem::path& folder, FolderLock& lock,
                          std::string& reason);

}  // namespace comb1x2
