#include "dos/keyboard_wait.h"

#include "pc/front_end.h"
#include "pc/keyboard.h"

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

engine::KeyCode WaitKey() {
  FlushKeyboard();
  engine::KeyCode key = TakeLastKey();
  while (key == 0) {
    // Halting where the PC spun on the buffer: the next look can only find a key after one
    // has arrived.
    pc::TheFrontEnd().Halt();
    key = TakeLastKey();
  }
  FlushKeyboard();
  return key;
}

}  // namespace dos
