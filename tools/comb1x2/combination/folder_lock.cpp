/*
 * Opens the folder itself as a descriptor and asks for a shared or exclusive flock on it. The
 * caller's FolderLock is filled only once the lock is held; on other outcomes it is left as it
 * came.
 */
#include "comb1x2/combination/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "comb1x2/combination/host_files.h"

namespace comb1x2 {
namespace {
LockCall lock_call = ::flock;
}  // namespace

void UseLockCall(LockCall call) { lock_call = call != nullptr ? call : ::flock; }

LockOutcome LockFolder(const std::filesystem::path& folder, LockMode mode, LockWait wait,
                       FolderLock& lock) {
  pc::posix::UniqueFd descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!descriptor.valid()) return LockOutcome::kFailed;
  const int operation = (mode == LockMode::kExclusive ? LOCK_EX : LOCK_SH) |
                        (wait == LockWait::kNoWait ? LOCK_NB : 0);
  int result;
  // A signal can cut the wait short with EINTR, which says nothing about the lock, so the call is
  // repeated.
  do result = lock_call(descriptor.get(), operation);
  while (result != 0 && errno == EINTR);
  // With LOCK_NB, a conflicting lock held elsewhere gives EWOULDBLOCK; other errors count as a
  // folder that takes no lock.
  if (result != 0) return errno == EWOULDBLOCK ? LockOutcome::kBusy : LockOutcome::kUnlockable;
  lock.descriptor = std::move(descriptor);  // closing its last descriptor drops the flock
  return LockOutcome::kLocked;
}

FolderLock LockFolderForReading(const std::filesystem::path& folder, std::ostream& err) {
  FolderLock lock;
  if (LockFolder(folder, LockMode::kShared, LockWait::kWait, lock) == LockOutcome::kUnlockable)
    err << "comb1x2: aviso: no se puede bloquear " << folder.string() << " ("
        << SystemErrorText(errno) << "): se lee sin bloqueo\n";
  return lock;
}

}  // namespace comb1x2
