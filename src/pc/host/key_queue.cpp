#include "pc/host/key_queue.h"

#include <deque>
#include <mutex>

#include "pc/front_end.h"
#include "pc/keyboard.h"

namespace pc::host::key_queue {
namespace {

std::mutex mutex;
// Invariant: guarded by mutex. Taken before the interrupt lock of the BIOS buffer.
std::deque<uint16_t> queued;
// The program halted for a key and none has been handed to it since.
bool waiting = false;

}  // namespace

bool Arrive(std::span<const uint16_t> keys) {
  if (keys.empty()) return false;
  size_t dropped = 0;
  bool pressed = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    size_t next = 0;
    if (queued.empty() && waiting) {
      keyboard::PressKey(keys[next++]);
      waiting = false;
      pressed = true;
    }
    if (queued.empty() && next == 0) {
      for (const uint16_t key : keys) keyboard::PressKey(key);
      return true;
    }
    for (; next < keys.size(); ++next) {
      if (queued.size() < kCapacity) {
        queued.push_back(keys[next]);
      } else {
        ++dropped;
      }
    }
  }
  for (size_t i = 0; i < dropped; ++i) TheFrontEnd().Beep();
  return pressed;
}

bool HandOneOver() {
  std::lock_guard<std::mutex> lock(mutex);
  if (queued.empty()) {
    waiting = true;
    return false;
  }
  keyboard::PressKey(queued.front());
  queued.pop_front();
  waiting = false;
  return true;
}

void Clear() {
  std::lock_guard<std::mutex> lock(mutex);
  queued.clear();
}

size_t Queued() {
  std::lock_guard<std::mutex> lock(mutex);
  return queued.size();
}

bool ProgramWaits() {
  std::lock_guard<std::mutex> lock(mutex);
  return waiting;
}

}  // namespace pc::host::key_queue
