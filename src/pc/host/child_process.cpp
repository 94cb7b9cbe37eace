#include "pc/host/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "pc/dos_errors.h"
#include "pc/held_keys.h"
#include "pc/host/display.h"
#include "pc/host/keyboard_input.h"
#include "pc/host/stderr_capture.h"
#include "pc/host/terminal.h"
#include "pc/posix/unique_fd.h"

extern char** environ;

namespace pc::host::child_process {
namespace {

struct Session {
  HostFrontEnd* cpu = nullptr;
  HostSettings settings;
};
Session session;

// While the child runs, Ctrl+C and Ctrl+\ are the child's (the program ignores them, as a shell
// does for the command it waits for), and a stop or continue is not the program's own: the
// handlers that give the terminal back and take it again would take it from the child.
constexpr std::array kIgnoredMeanwhile = {SIGINT, SIGQUIT};
constexpr std::array kDefaultMeanwhile = {SIGTSTP, SIGCONT};

struct SavedSignals {
  std::array<struct sigaction, kIgnoredMeanwhile.size() + kDefaultMeanwhile.size()> previous{};
};

void SetDisposition(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, previous);
}

SavedSignals SetSignalsForTheChild() {
  SavedSignals saved;
  size_t i = 0;
  for (const int s : kIgnoredMeanwhile) SetDisposition(s, SIG_IGN, &saved.previous[i++]);
  for (const int s : kDefaultMeanwhile) SetDisposition(s, SIG_DFL, &saved.previous[i++]);
  return saved;
}

void RestoreSignals(const SavedSignals& saved) {
  size_t i = 0;
  for (const int s : kIgnoredMeanwhile) sigaction(s, &saved.previous[i++], nullptr);
  for (const int s : kDefaultMeanwhile) sigaction(s, &saved.previous[i++], nullptr);
}

bool HandsOver() { return session.cpu != nullptr && terminal::Taken(); }

void GiveTerminalToChild() {
  keyboard_input::Stop();
  keyboard::DropHeldKeys();  // keys typed for the program before the child are not the child's
  display::Stop();
  terminal::GiveBack();
  stderr_capture::Release();  // the child writes to the real stderr; what was kept is shown now
}

void TakeTerminalBack() {
  stderr_capture::Start();
  terminal::TakeAgain();
  tcflush(terminal::InputDescriptor(), TCIFLUSH);  // what the child left unread is not ours
  display::Start(session.settings.features, session.settings.monochrome);  // a full redraw
  keyboard_input::Start(*session.cpu, session.settings.escape_delay, session.settings.meta_forms);
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void BecomeChild(const char* path, char* const* argv, char* const* envp, int report) {
  for (const int s : kIgnoredMeanwhile) SetDisposition(s, SIG_DFL, nullptr);
  SetDisposition(SIGXFSZ, SIG_DFL, nullptr);  // ignored by the program alone (see signals.h)
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(path, argv, envp);
  const int error = errno;
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// The errno of a failed exec, sent through the pipe that closes on a successful one; 0 if none.
int StartError(int report) {
  int error = 0;
  ssize_t n;
  do {
    n = read(report, &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 0xFF;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 0xFF;  // ended by a signal
}

ExecReply Start(const ChildRequest& request) {
  std::vector<std::string> arguments = ArgumentsOf(request);
  std::vector<std::string> environment = request.environment;
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> own_environment = Pointers(environment);
  char* const* envp = request.inherits_environment ? environ : own_environment.data();

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {DosErrorOfStart(errno), 0};
  posix::UniqueFd report_reader(ends[0]), report_writer(ends[1]);
  const pid_t child = fork();
  // The child execs or _exits: it runs no destructor of this frame.
  if (child == 0) BecomeChild(request.host_path.c_str(), argv.data(), envp, report_writer.get());
  const int fork_error = errno;
  report_writer.Reset();  // the reader then sees the end of the pipe when the child execs
  if (child < 0) return {DosErrorOfStart(fork_error), 0};
  const int start_error = StartError(report_reader.get());
  report_reader.Reset();
  const int exit_code = WaitFor(child);
  if (start_error != 0) return {DosErrorOfStart(start_error), 0};
  return {0, static_cast<uint8_t>(exit_code)};
}

}  // namespace

void Prepare(HostFrontEnd& cpu, const HostSettings& settings) {
  session.cpu = &cpu;
  session.settings = settings;
}

void Forget() { session = Session{}; }

uint16_t DosErrorOfStart(int error) {
  switch (error) {
    case ENOENT: return dos::kFileNotFound;
    case ENOTDIR: return dos::kPathNotFound;
    case EMFILE:
    case ENFILE: return dos::kTooManyOpenFiles;
    case ENOMEM:
    case EAGAIN:
    case E2BIG: return dos::kInsufficientMemory;
    default: return dos::kAccessDenied;
  }
}

std::vector<std::string> ArgumentsOf(const ChildRequest& request) {
  std::vector<std::string> arguments = {request.host_path};
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  return arguments;
}

ExecReply Run(const ChildRequest& request) {
  const bool hands_over = HandsOver();
  if (hands_over) GiveTerminalToChild();
  const SavedSignals saved = SetSignalsForTheChild();
  const ExecReply reply = Start(request);
  RestoreSignals(saved);
  if (hands_over) TakeTerminalBack();
  return reply;
}

}  // namespace pc::host::child_process

namespace pc::host {

ExecReply HostFrontEnd::RunChild(const ChildRequest& request) {
  return child_process::Run(request);
}

}  // namespace pc::host
