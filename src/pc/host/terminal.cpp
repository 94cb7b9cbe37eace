#include "pc/host/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "pc/host/window_size_request.h"

#include "pc/host/terminal_replies.h"

namespace pc::host::terminal {
namespace {

// Everything a signal handler needs to give the terminal back is ready here beforehand.
struct Session {
  int fd = -1;
  termios found{};
  termios raw{};
  char take[96] = {};
  size_t take_length = 0;
  char give_back[96] = {};
  size_t give_back_length = 0;
  char old_size[32] = {};  // the window operation that gives the size found back, if we asked
  size_t old_size_length = 0;
};

Session session;
std::atomic<bool> taken{false};
std::atomic<bool> finished{false};
std::atomic<bool> size_to_give_back{false};
bool meta_asked = false;  // metaSendsEscape is given back as the terminal answered (DECRQM)

void Append(char* buffer, size_t& length, size_t capacity, const char* text) {
  const size_t n = std::strlen(text);
  if (length + n >= capacity) return;
  std::memcpy(buffer + length, text, n);
  length += n;
}

void PrepareSequences(const HostSettings& s) {
  auto take = [&](const char* t) {
    Append(session.take, session.take_length, sizeof session.take, t);
  };
  auto back = [&](const char* t) {
    Append(session.give_back, session.give_back_length, sizeof session.give_back, t);
  };
  session.take_length = 0;
  session.give_back_length = 0;
  take("\x1b[?1049h");  // the alternate screen (saving the cursor)
  if (s.meta_request == MetaRequest::kSaveAndRestore) take("\x1b[?1036s");
  take("\x1b[?1036h");
  take("\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J");

  // DECSCUSR's shape is given back as the terminal told it (terminal_replies), or never changed.
  back("\x1b[0m\x1b[H\x1b[2J");  // a terminal without an alternate screen is left clean
  if (s.features.cursor_shapes == CursorShapes::kLinuxConsole) back("\x1b[?0c");
  back("\x1b[?25h\x1b[?7h");
  if (s.meta_request == MetaRequest::kSaveAndRestore) back("\x1b[?1036r");
  back("\x1b[?1049l");
}

termios RawFrom(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

// write() until done; only async-signal-safe calls.
bool WriteAll(const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(session.fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// A window too small for the screen is asked once to grow; the size found is given back at the
// end.
void AskForRoom() {
  const TerminalSize found = Size();
  const std::optional<TerminalSize> wanted = RoomToAskFor(found);
  if (!wanted) return;
  const std::string back = WindowSizeRequest(found);
  if (back.size() >= sizeof session.old_size) return;
  std::memcpy(session.old_size, back.data(), back.size());
  session.old_size_length = back.size();
  size_to_give_back.store(true);
  const std::string ask = WindowSizeRequest(*wanted);
  WriteAll(ask.data(), ask.size());
}

// A question written before the program's modes asks about the terminal as it was found; it
// goes after the switch to raw mode, so that the answer is never echoed.
void Enter(bool ask_meta_state = false) {
  tcsetattr(session.fd, TCSANOW, &session.raw);
  if (ask_meta_state)
    WriteAll(terminal_replies::kMetaQuestion, sizeof terminal_replies::kMetaQuestion - 1);
  WriteAll(session.take, session.take_length);
}

}  // namespace

bool Take(const HostSettings& settings, const char** why) {
  session.fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (session.fd < 0) {
    *why = "no hay terminal en el que funcionar (no se puede abrir /dev/tty)";
    return false;
  }
  if (tcgetattr(session.fd, &session.found) != 0) {
    *why = "/dev/tty no es un terminal";
    ::close(session.fd);
    session.fd = -1;
    return false;
  }
  session.raw = RawFrom(session.found);
  PrepareSequences(settings);
  finished.store(false);
  terminal_replies::Reset();
  // Asked once, not again after a stop or a child: the answers are read with the keys.
  meta_asked = settings.meta_request == MetaRequest::kAskState;
  Enter(meta_asked);
  if (settings.features.cursor_shapes == CursorShapes::kDecscusr)
    WriteAll(terminal_replies::kQuestions, sizeof terminal_replies::kQuestions - 1);
  taken.store(true);
  AskForRoom();
  return true;
}

void GiveBack() {
  if (!taken.exchange(false)) return;
  char cursor_style[terminal_replies::kLongestGiveBack];
  WriteAll(cursor_style, terminal_replies::CursorStyleGiveBack(cursor_style));
  char meta[terminal_replies::kLongestGiveBack];
  if (meta_asked) WriteAll(meta, terminal_replies::MetaSendsEscapeGiveBack(meta));
  WriteAll(session.give_back, session.give_back_length);
  tcsetattr(session.fd, TCSANOW, &session.found);
  tcflush(session.fd, TCIFLUSH);  // keys typed for the program are not the shell's
}

void GiveBackForGood() {
  finished.store(true);
  GiveBack();
  if (size_to_give_back.exchange(false)) WriteAll(session.old_size, session.old_size_length);
}

void TakeAgain() {
  if (session.fd < 0 || finished.load() || taken.load()) return;
  Enter();
  taken.store(true);
}

bool Taken() { return taken.load(); }

int InputDescriptor() { return session.fd; }

TerminalSize Size() {
  winsize w{};
  if (session.fd < 0 || ioctl(session.fd, TIOCGWINSZ, &w) != 0 || w.ws_col == 0 || w.ws_row == 0)
    return {kScreenColumns, kScreenRows};
  return {w.ws_col, w.ws_row};
}

bool Write(std::string_view bytes) {
  if (!taken.load()) return false;
  return WriteAll(bytes.data(), bytes.size());
}

void Close() {
  if (session.fd >= 0) ::close(session.fd);
  session.fd = -1;
}

}  // namespace pc::host::terminal
