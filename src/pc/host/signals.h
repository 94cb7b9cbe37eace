#pragma once
// The host's signals, while the PC runs on the terminal. A handler does only what is safe there:
// it gives the terminal back or writes one byte into a pipe that the keyboard thread watches
// (the self-pipe), which then does the rest on its own thread.
//
// - SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, and every other signal whose
//   default ends the process (SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,
//   SIGPWR, SIGSTKFLT, the real-time signals; SIGXCPU, SIGSYS, SIGTRAP with their core dump):
//   the terminal and stderr are given back, then the signal ends the process as it would have.
// - SIGXFSZ is ignored: a write past the file size limit fails (EFBIG) and is told as a write
//   error. A child program gets its default back.
// - SIGTERM, SIGHUP: the first asks for the program's orderly end (a note kEnd); a second gives
//   the terminal back and ends the process at once.
// - SIGTSTP gives the terminal back and stops; SIGCONT takes it again (a note kRedraw).
// - SIGWINCH: a note kRedraw.
namespace pc::host::signals {

enum Note : char {
  kRedraw = 'R',  // the terminal's size or contents changed: draw everything again
  kEnd = 'E',     // the first SIGTERM or SIGHUP
  kQuit = 'Q',    // the keyboard thread is to stop (sent by the host, not by a signal)
};

// Creates the pipe and installs the handlers.
void Install();
// The previous handlers back, the pipe closed.
void Uninstall();

int NoteDescriptor();  // the pipe's reading end
void Post(Note note);  // async-signal-safe

}  // namespace pc::host::signals
