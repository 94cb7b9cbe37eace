#include "engine/event_queue.h"

#include <array>
#include <atomic>

#include "pc/interrupts.h"

namespace engine {
namespace {

struct EventQueue {
  std::array<Event, kQueueSlots> slots{};
  // Positions wrap from 255 to 0 by their width. Atomic because a tick routine may look at them
  // (tests do) while the foreground has interrupts unmasked.
  std::atomic<uint8_t> write{0};
  std::atomic<uint8_t> read{0};
};

EventQueue queue;

}  // namespace

void PostEvent(EventCode code, ObjectId target) {
  pc::InterruptsMasked masked;
  const uint8_t at = queue.write.load(std::memory_order_relaxed);
  queue.slots[at] = Event{code, target};
  queue.write.store(static_cast<uint8_t>(at + 1), std::memory_order_release);
}

bool QueueEmpty() {
  return queue.read.load(std::memory_order_relaxed) == queue.write.load(std::memory_order_acquire);
}

Event TakeEvent() {
  const uint8_t at = queue.read.load(std::memory_order_relaxed);
  const Event e = queue.slots[at];
  queue.read.store(static_cast<uint8_t>(at + 1), std::memory_order_relaxed);
  return e;
}

uint8_t QueueWritePosition() { return queue.write.load(); }
uint8_t QueueReadPosition() { return queue.read.load(); }

void ResetEventQueue() {
  queue.slots.fill(Event{});
  queue.write.store(0);
  queue.read.store(0);
}

}  // namespace engine
