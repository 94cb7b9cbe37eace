// The host's signal handlers leave errno as they found it: the program thread reads errno after
// a failed host call to give DOS its error code, and a handler may run in between.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstring>

#include "pc/host/signals.h"

namespace {

namespace signals = pc::host::signals;

TEST(HostSignals, AHandlerWhoseNoteCannotBeWrittenLeavesErrnoAsItWas) {
  signals::Install();
  // A full pipe: each handler's write of its note fails (EAGAIN), which sets errno.
  const int room = fcntl(signals::NoteDescriptor(), F_GETPIPE_SZ);
  ASSERT_GT(room, 0);
  for (int i = 0; i <= room; ++i) signals::Post(signals::kRedraw);
  for (const int signal_number : {SIGWINCH, SIGCONT, SIGTERM}) {
    errno = EDOM;
    raise(signal_number);
    EXPECT_EQ(errno, EDOM) << strsignal(signal_number);
  }
  signals::Uninstall();
}

}  // namespace
