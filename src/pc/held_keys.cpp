#include "pc/held_keys.h"

#include <deque>

#include "pc/front_end.h"
#include "pc/interrupts.h"
#include "pc/keyboard.h"

namespace pc::keyboard {
namespace {

struct HeldBack {
  std::deque<uint16_t> keys;
  bool program_waits = false;  // halted at its poll, and no key handed to it since
  int fresh_waits = 0;         // waits for one fresh key in progress (a dialog's within another's)
  int poll_looks = 0;          // the engine's poll is reading the buffer
};

HeldBack held;  // Invariant: touched only under the interrupt lock.

// Pre: the interrupt lock is held. The keys of an arrival in a wait for one fresh key: all of them
// are in the buffer at once, so the wait's look takes the last; past the held keys' room the
// oldest held key makes way, so that the last is never lost.
void StoreAllForTheWait(std::span<const uint16_t> keys) {
  for (const uint16_t key : keys) {
    if (held.keys.empty() && StoreKey(key)) continue;
    if (held.keys.size() == kHeldCapacity) held.keys.pop_front();
    held.keys.push_back(key);
  }
}

// Pre: the interrupt lock is held. Returns how many keys found no room.
size_t Hold(std::span<const uint16_t> keys) {
  size_t dropped = 0;
  for (const uint16_t key : keys) {
    if (held.keys.size() < kHeldCapacity) {
      held.keys.push_back(key);
    } else {
      ++dropped;
    }
  }
  return dropped;
}

// Pre: the interrupt lock is held. Returns how many keys found the buffer full.
size_t StoreAsFromTheKeyboard(std::span<const uint16_t> keys) {
  size_t dropped = 0;
  for (const uint16_t key : keys)
    if (!StoreKey(key)) ++dropped;
  return dropped;
}

void Beeps(size_t count) {
  for (size_t i = 0; i < count; ++i) TheFrontEnd().Beep();
}

}  // namespace

bool Arrive(std::span<const uint16_t> keys) {
  if (keys.empty()) return false;
  size_t dropped = 0;
  AsInterrupt([&] {
    if (held.fresh_waits > 0) {
      StoreAllForTheWait(keys);
    } else if (!held.keys.empty()) {
      dropped = Hold(keys);
    } else if (held.program_waits) {
      if (!StoreKey(keys.front())) ++dropped;
      dropped += Hold(keys.subspan(1));
    } else {
      dropped = StoreAsFromTheKeyboard(keys);
    }
    held.program_waits = false;
  });
  // The speaker is rung with the lock let go: the front end's bell takes locks of its own.
  Beeps(dropped);
  return true;
}

void TypeAtOnce(std::span<const uint16_t> keys) {
  size_t dropped = 0;
  AsInterrupt([&] {
    dropped = StoreAsFromTheKeyboard(keys);
    held.program_waits = false;
  });
  Beeps(dropped);
}

bool HandOneOver() {
  bool handed = false;
  AsInterrupt([&] {
    if (held.fresh_waits == 0 && !held.keys.empty() && StoreKey(held.keys.front())) {
      held.keys.pop_front();
      handed = true;
    }
    held.program_waits = !handed;
  });
  return handed;
}

void ProgramHalts() {
  AsInterrupt([] { held.program_waits = true; });
}

void AwaitFreshKey(bool awaits) {
  AsInterrupt([&] {
    if (awaits) {
      ++held.fresh_waits;
    } else if (held.fresh_waits > 0) {
      --held.fresh_waits;
    }
  });
}

void DropHeldKeys() {
  AsInterrupt([] { held.keys.clear(); });
}

size_t HeldKeys() {
  size_t count = 0;
  AsInterrupt([&] { count = held.keys.size(); });
  return count;
}

bool ProgramWaits() {
  bool waits = false;
  AsInterrupt([&] { waits = held.program_waits; });
  return waits;
}

PollLooks::PollLooks() {
  AsInterrupt([] { ++held.poll_looks; });
}

PollLooks::~PollLooks() {
  AsInterrupt([] { --held.poll_looks; });
}

std::optional<uint16_t> VisibleHeldKey() {
  if (held.poll_looks > 0 || held.keys.empty()) return std::nullopt;
  return held.keys.front();
}

void TakeVisibleHeldKey() {
  if (held.poll_looks == 0 && !held.keys.empty()) held.keys.pop_front();
}

void ResetHeldKeys() {
  AsInterrupt([] { held = HeldBack{}; });
}

}  // namespace pc::keyboard
