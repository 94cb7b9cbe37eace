#include "dos/keyboard_wait.h"

#include "pc/front_end.h"
#include "pc/keyboard.h"
#include "pc/termination.h"

namespace dos {

void FlushKeyboard() {
  while (pc::keyboard::PeekKey()) pc::keyboard::ReadKey();
}

engine::KeyCode TakeLastKey() {
  engine::KeyCode last = 0;
  while (const auto key = pc::keyboard::PeekKey()) {
    last = engine::KeyCodeOf(*key);
    pc::keyboard::ReadKey();
  }
  return last;
}

namespace {

// Once the user has hung up nobody will press a key. A wait is where the program would have
// halted, so the ending path runs here if it has not yet; within it, and after it, every wait
// is answered with ESC at once, which closes a message box, answers a question no and leaves
// the help viewer.
engine::KeyCode NobodyAnswers() {
  pc::EndHereIfRequested();
  FlushKeyboard();
  return engine::KEY_ESC;
}

// The front end knows, for as long as the wait lasts, that the program waits for one fresh key.
class FreshKeyWait {
 public:
  FreshKeyWait() { pc::TheFrontEnd().AwaitFreshKey(true); }
  ~FreshKeyWait() { pc::TheFrontEnd().AwaitFreshKey(false); }
  FreshKeyWait(const FreshKeyWait&) = delete;
  FreshKeyWait& operator=(const FreshKeyWait&) = delete;
};

}  // namespace

engine::KeyCode WaitKey() {
  const FreshKeyWait wait;
  FlushKeyboard();
  if (pc::NobodyAtTheTerminal()) return NobodyAnswers();
  engine::KeyCode key = TakeLastKey();
  while (key == 0) {
    // Halting where the PC spun on the buffer: the next look can only find a key after one
    // has arrived.
    pc::TheFrontEnd().Halt();
    if (pc::NobodyAtTheTerminal()) return NobodyAnswers();
    key = TakeLastKey();
  }
  FlushKeyboard();
  return key;
}

}  // namespace dos
