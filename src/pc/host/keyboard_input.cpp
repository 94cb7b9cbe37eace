#include "pc/host/keyboard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "pc/bios_keys.h"
#include "pc/front_end.h"
#include "pc/held_keys.h"
#include "pc/host/display.h"
#include "pc/host/key_decoder.h"
#include "pc/host/signals.h"
#include "pc/host/terminal.h"
#include "pc/host/terminal_replies.h"
#include "pc/keyboard.h"
#include "pc/termination.h"

namespace pc::host::keyboard_input {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kCtrlCWord = WordOfCharacter(0x03);

std::thread thread;

struct Reader {
  HostFrontEnd* cpu = nullptr;
  std::chrono::milliseconds escape_delay{};
  MetaForms meta_forms = MetaForms::kCharacters;
  std::string pending;  // bytes that are not a whole key yet
  Clock::time_point last_byte{};
  int tty = -1;            // -1 once the terminal is gone
  bool too_small = false;  // the window shows the "too small" message, not the screen
};

void EndRequested(Reader& r) {
  RequestOrderlyEnd();
  r.cpu->Interrupt();
}

// The keys of one read: to the program, or, while it cannot be seen, nowhere (each with a beep,
// so that the typist knows) but Ctrl+C, which the message offers as the way out of a window that
// will not grow: it ends the program the orderly way, as SIGTERM does.
void Deliver(Reader& r, std::span<const uint16_t> words) {
  if (r.too_small) {
    for (const uint16_t word : words) {
      if (word == kCtrlCWord) {
        EndRequested(r);
      } else {
        TheFrontEnd().Beep();
      }
    }
    return;
  }
  if (keyboard::Arrive(words)) r.cpu->Interrupt();
}

void CheckRoom(Reader& r) {
  r.too_small = !ScreenFits(terminal::Size());
  if (r.too_small) keyboard::DropHeldKeys();
}

// Hands over every whole key of the pending bytes; once the ESC wait is over, what is left is
// decided too.
void DecodePending(Reader& r, bool wait_over) {
  const DecodedArrival arrival = DecodeArrival(r.pending, !wait_over, r.meta_forms);
  std::vector<uint16_t> words;
  for (const DecodedKey& d : arrival.decoded) {
    if (d.verdict == Verdict::kKey) words.push_back(d.word);
    if (d.verdict == Verdict::kReply) terminal_replies::Take(d);
  }
  r.pending.erase(0, arrival.used);
  Deliver(r, words);
}

// False when the thread is to stop.
bool TakeNotes(Reader& r) {
  char notes[64];
  const ssize_t n = ::read(signals::NoteDescriptor(), notes, sizeof notes);
  for (ssize_t i = 0; i < n; ++i) {
    switch (notes[i]) {
      case signals::kRedraw:
        display::RequestRedraw();
        CheckRoom(r);
        break;
      case signals::kEnd: EndRequested(r); break;
      case signals::kQuit: return false;
      default: break;
    }
  }
  return true;
}

void ReadTerminal(Reader& r) {
  char bytes[256];
  const ssize_t n = ::read(r.tty, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    // The terminal has gone without a SIGHUP: the same as a hang-up.
    r.tty = -1;
    EndRequested(r);
    return;
  }
  r.pending.append(bytes, static_cast<size_t>(n));
  r.last_byte = Clock::now();
  DecodePending(r, false);
}

int WaitMilliseconds(const Reader& r) {
  if (r.pending.empty()) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      r.last_byte + r.escape_delay - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) + 1 : 0;
}

void Run(Reader r) {
  for (;;) {
    pollfd fds[2] = {{signals::NoteDescriptor(), POLLIN, 0}, {r.tty, POLLIN, 0}};
    const int ready = poll(fds, r.tty >= 0 ? 2 : 1, WaitMilliseconds(r));
    if (ready < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) {
      if (!TakeNotes(r)) return;
    }
    if (r.tty >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) ReadTerminal(r);
    if (!r.pending.empty() && Clock::now() >= r.last_byte + r.escape_delay) DecodePending(r, true);
  }
}

}  // namespace

void Start(HostFrontEnd& cpu, std::chrono::milliseconds escape_delay, MetaForms meta_forms) {
  Reader r;
  r.cpu = &cpu;
  r.escape_delay = escape_delay;
  r.meta_forms = meta_forms;
  r.tty = terminal::InputDescriptor();
  CheckRoom(r);
  thread = std::thread(Run, std::move(r));
}

void Stop() {
  signals::Post(signals::kQuit);
  if (thread.joinable()) thread.join();
}

}  // namespace pc::host::keyboard_input
