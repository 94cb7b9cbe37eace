#pragma once
// An flock on the folder's own descriptor: a build holds it exclusive while it changes the
// combination, the commands that read one hold it shared, so no reader ever sees a folder that a
// build is halfway through.
#include <filesystem>

namespace comb1x2 {

enum class LockMode { kShared, kExclusive };
enum class LockWait { kWait, kNoWait };
enum class LockOutcome { kLocked, kBusy, kFailed };

// Owns the folder's descriptor; the lock goes with it when the record is destroyed.
struct FolderLock {
  FolderLock() = default;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  int descriptor = -1;  // the folder, opened for reading; -1 when not held
};

// kBusy only with kNoWait, when another command holds the folder; kFailed with errno set.
LockOutcome LockFolder(const std::filesystem::path& folder, LockMode mode, LockWait wait,
                       FolderLock& lock);

// The readers' lock: waits while a build holds the folder. A folder that cannot be opened is
// left unlocked, for the reader's own open to say why.
FolderLock LockFolderForReading(const std::filesystem::path& folder);

}  // namespace comb1x2
