#include "comb1x2/combination/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace comb1x2 {

FolderLock::FolderLock(FolderLock&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (descriptor >= 0) ::close(descriptor);
    descriptor = std::exchange(other.descriptor, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (descriptor >= 0) ::close(descriptor);  // closing the last descriptor drops the flock
}

LockOutcome LockFolder(const std::filesystem::path& folder, LockMode mode, LockWait wait,
                       FolderLock& lock) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return LockOutcome::kFailed;
  const int operation = (mode == LockMode::kExclusive ? LOCK_EX : LOCK_SH) |
                        (wait == LockWait::kNoWait ? LOCK_NB : 0);
  int result;
  do result = ::flock(descriptor, operation);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return error == EWOULDBLOCK ? LockOutcome::kBusy : LockOutcome::kFailed;
  }
  lock = FolderLock();
  lock.descriptor = descriptor;
  return LockOutcome::kLocked;
}

FolderLock LockFolderForReading(const std::filesystem::path& folder) {
  FolderLock lock;
  LockFolder(folder, LockMode::kShared, LockWait::kWait, lock);
  return lock;
}

}  // namespace comb1x2
