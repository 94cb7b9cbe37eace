#include "pc/host/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>

#include "pc/host/stderr_capture.h"
#include "pc/host/terminal.h"
#include "pc/posix/unique_fd.h"

namespace pc::host::signals {
namespace {

// Every signal whose default action ends the process, and that a handler may catch, except the
// two that ask for the orderly end: the terminal is given back, then the signal ends the process
// as it would have (with its core dump where it makes one). The real-time signals join them at
// Install, as their numbers are known only at run time.
// clang-format off
constexpr std::array kFatal = {
    SIGINT,  SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,    SIGFPE,  SIGILL,             // faults, keys
    SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,      // end, no core
    SIGSTKFLT,
    SIGXCPU, SIGSYS,  SIGTRAP,                                                  // end with core
};
// clang-format on
constexpr std::array kEnding = {SIGTERM, SIGHUP};
constexpr std::array kOthers = {SIGTSTP, SIGCONT, SIGWINCH};
// A write past the file size limit fails with EFBIG instead of ending the process, so that the
// write's own error path tells the user and keeps the old file.
constexpr int kIgnored = SIGXFSZ;

// The self-pipe. A handler only reads the writing end's number, which Install sets before it
// installs the handlers and Uninstall clears after it takes them away.
posix::UniqueFd note_reader, note_writer;
std::atomic<int> end_requests{0};
std::atomic<bool> stopped_by_us{false};
struct sigaction previous[NSIG];

// The program thread turns errno into DOS error codes: a handler that runs between a failed call
// and that reading must leave errno as it found it.
struct ErrnoKept {
  ErrnoKept() : saved(errno) {}
  ~ErrnoKept() { errno = saved; }
  ErrnoKept(const ErrnoKept&) = delete;
  ErrnoKept& operator=(const ErrnoKept&) = delete;
  int saved;
};

// Before the process ends of a signal.
void GiveEverythingBack() {
  terminal::GiveBackForGood();
  stderr_capture::Release();
}

// Ends the process as the signal does by default.
void DieOf(int signal_number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
}

void OnFatal(int signal_number) {
  const ErrnoKept kept;
  GiveEverythingBack();
  DieOf(signal_number);
}

void OnEnding(int signal_number) {
  const ErrnoKept kept;
  if (end_requests.fetch_add(1) == 0) {
    Post(kEnd);
    return;
  }
  GiveEverythingBack();
  DieOf(signal_number);
}

void OnStopRequest(int) {
  const ErrnoKept kept;
  terminal::GiveBack();
  stopped_by_us.store(true);
  raise(SIGSTOP);  // OnContinue runs when the shell lets the process go on
}

void OnContinue(int) {
  const ErrnoKept kept;
  if (stopped_by_us.exchange(false)) terminal::TakeAgain();
  Post(kRedraw);
}

void OnResize(int) {
  const ErrnoKept kept;
  Post(kRedraw);
}

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, &previous[signal_number]);
}

}  // namespace

void Install() {
  end_requests.store(0);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    note_reader.Reset(ends[0]);
    note_writer.Reset(ends[1]);
  }
  for (const int s : kFatal) Handle(s, OnFatal);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) Handle(s, OnFatal);
  Handle(kIgnored, SIG_IGN);
  for (const int s : kEnding) Handle(s, OnEnding);
  Handle(SIGTSTP, OnStopRequest);
  Handle(SIGCONT, OnContinue);
  Handle(SIGWINCH, OnResize);
}

void Uninstall() {
  for (const int s : kFatal) sigaction(s, &previous[s], nullptr);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaction(s, &previous[s], nullptr);
  sigaction(kIgnored, &previous[kIgnored], nullptr);
  for (const int s : kEnding) sigaction(s, &previous[s], nullptr);
  for (const int s : kOthers) sigaction(s, &previous[s], nullptr);
  note_reader.Reset();
  note_writer.Reset();
}

int NoteDescriptor() { return note_reader.get(); }

void Post(Note note) {
  if (!note_writer.valid()) return;
  const char byte = note;
  // A full pipe already holds notes enough to wake the reader.
  [[maybe_unused]] const ssize_t n = ::write(note_writer.get(), &byte, 1);
}

}  // namespace pc::host::signals
