/*
 * Replaces the files of a combination in a folder so that a crash or a failure does not leave a
 * PAR file beside columns it does not describe. The new files are written to a staging folder
 * inside the target and synced; CommitStaging then removes the old PAR file, renames the others
 * into place, clears the leftovers and puts the file named as last in place at the end. The caller
 * holds the folder's lock during the commit. Staging is removed on success and on failure.
 * WriteFilesBeside uses the same staging for files that simply join or replace others, without
 * that removal.
 */
#include "comb1x2/combination/combination_commit.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/combination/host_files.h"
#include "scrutiny/core/mismatch_table.h"

namespace comb1x2 {
namespace fs = std::filesystem;

namespace {

std::string Upper(std::string name) {
  // toupper is undefined for negative values, which a plain char takes for bytes of non-ASCII
  // names.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

bool IsColumnFileName(const std::string& upper) {
  constexpr std::string_view kBase = "COMB_1X2.";
  // The length is tested first, which keeps end() - 3 inside the string.
  return upper.size() == kBase.size() + 3 && upper.starts_with(kBase) &&
         std::all_of(upper.end() - 3, upper.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool WriteWhole(int folder, const std::string& name, std::span<const uint8_t> bytes,
                std::string& reason) {
  // O_EXCL makes an existing name an error, so this never overwrites; it is meant for a fresh
  // staging folder.
  pc::posix::UniqueFd fd(
      ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.valid()) {
    reason = "no se puede crear " + name + ": " + SystemErrorText(errno);
    return false;
  }
  // A write may take only part of the bytes, so the loop goes on from where it stopped, and an
  // interrupted call is repeated. A write of 0 bytes sets no errno and is reported as a full disk.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = "no se puede escribir " + name + ": " + SystemErrorText(n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  if (!fd.Close()) {
    reason = "no se puede escribir " + name + ": " + SystemErrorText(errno);
    return false;
  }
  return true;
}

bool SyncFolder(int folder, const std::string& name, std::string& reason) {
  // Syncing the folder makes its renames and removals last through a power cut; syncing the files
  // alone does not.
  if (::fsync(folder) == 0) return true;
  reason = "no se puede escribir en el disco " + name + ": " + SystemErrorText(errno);
  return false;
}

// Removes the name unless it is missing already.
bool RemoveName(int folder, const std::string& name, std::string& reason) {
  if (::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) return true;
  reason = "no se puede borrar " + name + ": " + SystemErrorText(errno);
  return false;
}

bool RemoveAll(int folder, const std::vector<std::string>& names, std::string& reason) {
  return std::all_of(names.begin(), names.end(),
                     [&](const std::string& name) { return RemoveName(folder, name, reason); });
}

bool MoveIn(const Staging& staging, int folder, const std::string& name, std::string& reason) {
  // The staging folder lies inside the target, so this is a rename within one file system: it
  // replaces an existing file of that name in one step.
  if (::renameat(staging.descriptor.get(), name.c_str(), folder, name.c_str()) == 0) return true;
  reason = "no se puede poner " + name + " en su sitio: " + SystemErrorText(errno);
  return false;
}

// The old names the new files do not replace: other names of the same files (another case) and
// column files past the new count.
std::vector<std::string> LeftOver(const std::vector<std::string>& old_names,
                                  const std::vector<NewFile>& files) {
  // Names are compared exactly. With new files 000 and 001, an old COMB_1X2.002 is left over, and
  // so is an old comb_1x2.000.
  std::vector<std::string> left;
  for (const std::string& name : old_names)
    if (std::none_of(files.begin(), files.end(), [&](const NewFile& f) { return f.name == name; }))
      left.push_back(name);
  return left;
}

}  // namespace

// The PAR file goes last, so PutStagedInPlace, which follows this order, would move it after the
// files it describes.
std::vector<NewFile> FilesInOrder(const CombinationFiles& files) {
  std::vector<NewFile> named;
  for (uint32_t k = 0; k < files.column_files.size(); ++k)
    named.push_back({ColumnFileName(k), files.column_files[k]});
  named.push_back({kTableFileName, scrutiny::StandardMismatchTable()});
  named.push_back({kParFileName, files.par});
  return named;
}

// Names are matched in any case but kept as found on disk, so that they can be unlinked; a
// case-sensitive folder may hold several spellings of one file, hence the lists. A folder that
// cannot be opened gives empty lists.
CombinationNames CombinationNamesIn(const fs::path& folder) {
  CombinationNames names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const std::string upper = Upper(name);
    if (upper == kParFileName) names.par.push_back(name);
    if (upper == kTableFileName) names.table.push_back(name);
    if (IsColumnFileName(upper)) names.column_files.push_back(name);
  }
  return names;
}

// The mismatch table alone does not make a combination.
bool HoldsCombination(const CombinationNames& names) {
  return !names.par.empty() || !names.column_files.empty();
}

void RemoveDeadStaging(const fs::path& folder) {
  std::error_code error;
  // The paths are gathered first, so that the folder is not changed while it is being listed.
  // Every folder with the prefix goes, even one in use, so this must run before WriteStaging and
  // while no other writer is staging here.
  std::vector<fs::path> dead;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().filename().string().starts_with(kStagingPrefix)) dead.push_back(entry.path());
  for (const fs::path& path : dead) fs::remove_all(path, error);
}

bool WriteStaging(const fs::path& folder, const std::vector<NewFile>& files,
                  const std::function<bool()>& stop, Staging& staging, std::string& reason) {
  std::string pattern = (folder / (std::string(kStagingPrefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    reason = "no se puede escribir en " + folder.string() + ": " + SystemErrorText(errno);
    return false;
  }
  // Recorded as soon as the folder exists, so that the destructor removes it whatever fails next.
  staging.path = pattern;
  staging.descriptor.Reset(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!staging.descriptor.valid()) {
    reason = "no se puede escribir en " + folder.string() + ": " + SystemErrorText(errno);
    return false;
  }
  for (const NewFile& file : files) {
    if (stop()) {
      // An empty reason with a false result means a stop that was asked for, not a failure. The
      // question is put before each file, not during one.
      reason.clear();
      return false;
    }
    if (!WriteWhole(staging.descriptor.get(), file.name, file.bytes, reason)) return false;
  }
  return true;
}

bool SyncStaging(const Staging& staging, const std::vector<NewFile>& files, std::string& reason) {
  for (const NewFile& file : files) {
    const pc::posix::UniqueFd fd(
        ::openat(staging.descriptor.get(), file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const bool synced = fd.valid() && ::fsync(fd.get()) == 0;
    // Kept at once, before building the message can change errno.
    const int error = errno;
    if (!synced) {
      reason = "no se puede escribir en el disco " + file.name + ": " + SystemErrorText(error);
      return false;
    }
  }
  // The files' contents are on disk by now; this adds their names.
  return SyncFolder(staging.descriptor.get(), staging.path.filename().string(), reason);
}

Staging::~Staging() { RemoveStaging(*this); }

// Clearing the path makes a second call do nothing, so the destructor may follow an explicit
// removal.
void RemoveStaging(Staging& staging) {
  staging.descriptor.Reset();
  std::error_code ignored;
  if (!staging.path.empty()) fs::remove_all(staging.path, ignored);
  staging.path.clear();
}

bool CommitStaging(const FolderLock& folder, const std::string& folder_name,
                   const std::vector<NewFile>& files, const std::string& last, Staging& staging,
                   std::string& reason) {
  const int dir = folder.descriptor.get();
  // Listed before anything moves in, so these are the old files only. The path must be read before
  // RemoveStaging clears it.
  const CombinationNames old = CombinationNamesIn(staging.path.parent_path());
  // The removal of the old PAR file must reach the disk before a column file changes; otherwise a
  // crash could bring it back beside the new columns.
  if (!RemoveAll(dir, old.par, reason) || !SyncFolder(dir, folder_name, reason)) {
    RemoveStaging(staging);
    return false;
  }
  // From here until the new PAR file is in place the folder holds no combination.
  bool done = true;
  for (const NewFile& file : files)
    if (done && file.name != last) done = MoveIn(staging, dir, file.name, reason);
  // The order matters: the sync before the last move puts the columns and the table on disk before
  // the PAR file that describes them appears, and the one after it makes that file last. The first
  // failure skips the rest and keeps its reason.
  done = done && RemoveAll(dir, LeftOver(old.column_files, files), reason) &&
         RemoveAll(dir, LeftOver(old.table, files), reason) &&
         SyncFolder(dir, folder_name, reason) && MoveIn(staging, dir, last, reason) &&
         SyncFolder(dir, folder_name, reason);
  if (!done) reason += " (" + folder_name + " queda sin " + last + ")";
  RemoveStaging(staging);
  return done;
}

bool PutStagedInPlace(const FolderLock& folder, const std::string& folder_name,
                      const std::vector<NewFile>& files, Staging& staging, std::string& reason) {
  // Each file is replaced whole, but not the set: when one move fails, the files moved before it
  // stay in place.
  bool done = true;
  for (const NewFile& file : files)
    done = done && MoveIn(staging, folder.descriptor.get(), file.name, reason);
  done = done && SyncFolder(folder.descriptor.get(), folder_name, reason);
  RemoveStaging(staging);
  return done;
}

bool LockFolderForWriting(const fs::path& folder, FolderLock& lock, std::string& reason) {
  if (LockFolder(folder, LockMode::kExclusive, LockWait::kWait, lock) == LockOutcome::kLocked)
    return true;
  // Relies on errno as LockFolder left it.
  reason = "no se puede escribir en " + folder.string() + ": " + SystemErrorText(errno);
  return false;
}

bool WriteFilesBeside(const fs::path& folder, const std::vector<NewFile>& files,
                      std::string& reason) {
  FolderLock lock;
  return LockFolderForWriting(folder, lock, reason) &&
         WriteFilesBeside(lock, folder, files, reason);
}

// For a caller that already holds the lock; the other overload takes it and keeps it until this
// returns.
bool WriteFilesBeside(const FolderLock& lock, const fs::path& folder,
                      const std::vector<NewFile>& files, std::string& reason) {
  Staging staging;
  const bool staged = WriteStaging(
                          folder, files, [] { return false; }, staging, reason) &&
                      SyncStaging(staging, files, reason);
  if (!staged) {
    RemoveStaging(staging);
    return false;
  }
  return PutStagedInPlace(lock, folder.string(), files, staging, reason);
}

}  // namespace comb1x2
