#include "pc/keyboard.h"

#include <array>

#include "pc/front_end.h"
#include "pc/held_keys.h"
#include "pc/interrupts.h"

namespace pc::keyboard {
namespace {

// The ring: head is the oldest key, tail the next free word; empty when they are equal.
struct TypeAhead {
  std::array<uint16_t, kBufferKeys + 1> words{};
  int head = 0;
  int tail = 0;
};

TypeAhead buffer;  // Invariant: touched only under the interrupt lock.

int Next(int i) { return (i + 1) % (kBufferKeys + 1); }

}  // namespace

// The ring first, then the keys held back behind it (pc/held_keys.h) where the reader sees them.
std::optional<uint16_t> PeekKey() {
  InterruptsMasked masked;
  if (buffer.head == buffer.tail) return VisibleHeldKey();
  return buffer.words[buffer.head];
}

uint16_t ReadKey() {
  for (;;) {
    {
      InterruptsMasked masked;
      if (buffer.head != buffer.tail) {
        const uint16_t word = buffer.words[buffer.head];
        buffer.head = Next(buffer.head);
        return word;
      }
      if (const auto held = VisibleHeldKey()) {
        TakeVisibleHeldKey();
        return *held;
      }
    }
    TheFrontEnd().Halt();
  }
}

bool StoreKey(uint16_t key_word) {
  if (Next(buffer.tail) == buffer.head) return false;
  buffer.words[buffer.tail] = key_word;
  buffer.tail = Next(buffer.tail);
  return true;
}

bool PressKey(uint16_t key_word) {
  bool stored = false;
  AsInterrupt([&] { stored = StoreKey(key_word); });
  if (!stored) TheFrontEnd().Beep();
  return stored;
}

int KeysWaiting() {
  InterruptsMasked masked;
  return (buffer.tail - buffer.head + kBufferKeys + 1) % (kBufferKeys + 1);
}

void ResetKeyboard() {
  InterruptsMasked masked;
  buffer = TypeAhead{};
  ResetHeldKeys();
}

}  // namespace pc::keyboard
