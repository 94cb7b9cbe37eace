#pragma once
// An flock on the folder's own descriptor: a build holds it exclusive while it changes the
// combination, the commands that read one hold it shared, so no reader ever sees a folder that a
// build is halfway through.
#include <filesystem>
#include <ostream>

#include "pc/posix/unique_fd.h"

namespace comb1x2 {

enum class LockMode { kShared, kExclusive };
enum class LockWait { kWait, kNoWait };
// kUnlockable: the folder opened, but its file system takes no lock (some network and FUSE
// file systems).
enum class LockOutcome { kLocked, kBusy, kFailed, kUnlockable };

// Owns the folder's descriptor; the lock goes with it when the record is destroyed.
struct FolderLock {
  pc::posix::UniqueFd descriptor;  // the folder, opened for reading; none when not held
};

// kBusy only with kNoWait, when another command holds the folder; kFailed and kUnlockable with
// errno set.
LockOutcome LockFolder(const std::filesystem::path& folder, LockMode mode, LockWait wait,
                       FolderLock& lock);

// The readers' lock: waits while a build holds the folder. A folder that cannot be opened is
// left unlocked, for the reader's own open to say why. One whose file system takes no lock is
// read all the same, after a warning on `err`: a reader has no folder to leave half changed.
FolderLock LockFolderForReading(const std::filesystem::path& folder, std::ostream& err);

// The lock call, flock unless a test puts one of its own (nullptr: flock again), to show what
// the commands do on a file system that takes no lock.
using LockCall = int (*)(int descriptor, int operation);
void UseLockCall(LockCall call);

}  // namespace comb1x2
