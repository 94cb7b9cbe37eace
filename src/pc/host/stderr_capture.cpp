/*
 * Swaps stderr for an in-memory file, then swaps the terminal back and replays the file to it; the
 * capturing flag tells Release whether there is a swap to undo.
 */
#include "pc/host/stderr_capture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "pc/posix/unique_fd.h"

namespace pc::host::stderr_capture {
namespace {

posix::UniqueFd kept;      // the file that holds what was written
posix::UniqueFd original;  // stderr as it was
std::atomic<bool> capturing{false};

void CopyOut() {
  char buffer[4096];
  // The file shares its offset with the stderr that wrote it, so reading from here without a
  // rewind would find nothing.
  if (lseek(kept.get(), 0, SEEK_SET) != 0) return;
  for (;;) {
    const ssize_t n = ::read(kept.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = ::write(STDERR_FILENO, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return;
      done += w;
    }
  }
}

}  // namespace

void Start() {
  if (!isatty(STDERR_FILENO)) return;  // a file or a pipe: it keeps what it gets
  kept.Reset(memfd_create("stderr", MFD_CLOEXEC));
  if (!kept.valid()) return;
  original.Reset(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0));
  if (!original.valid() || dup2(kept.get(), STDERR_FILENO) < 0) {
    kept.Reset();
    return;
  }
  // Set last, as Release relies on both descriptors being open.
  capturing.store(true);
}

void Release() {
  if (!capturing.exchange(false)) return;
  // Must come before CopyOut, which writes to stderr and would otherwise feed the file it reads.
  dup2(original.get(), STDERR_FILENO);
  CopyOut();
  original.Reset();
  kept.Reset();
}

}  // namespace pc::host::stderr_capture
