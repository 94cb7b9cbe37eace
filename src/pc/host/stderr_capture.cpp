/*
 * Standard error is swapped for an in-memory file while the screen is taken. Start keeps a
 * duplicate of the old descriptor and sets the flag last; Release clears it first, restores the
 * descriptor, then replays the file.
 */
#include "pc/host/stderr_capture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace pc::host::stderr_capture {
namespace {

int kept = -1;      // the file that holds what was written
int original = -1;  // stderr as it was
std::atomic<bool> capturing{false};

void CopyOut() {
  char buffer[4096];
  // Descriptor 2 shares this file's offset, which the writes left at the end.
  if (lseek(kept, 0, SEEK_SET) != 0) return;
  for (;;) {
    const ssize_t n = ::read(kept, buffer, sizeof buffer);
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
  kept = memfd_create("stderr", MFD_CLOEXEC);
  if (kept < 0) return;
  original = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (original < 0 || dup2(kept, STDERR_FILENO) < 0) {
    ::close(kept);
    kept = -1;
    return;
  }
  capturing.store(true);
}

void Release() {
  // The exchange lets one caller through, so a handler that interrupts Release copies nothing
  // twice.
  if (!capturing.exchange(false)) return;
  dup2(original, STDERR_FILENO);
  CopyOut();
  ::close(original);
  ::close(kept);
  original = -1;
  kept = -1;
}

}  // namespace pc::host::stderr_capture
