#pragma once
// The event queue: one ring of 256 events, written by PostEvent and read by the dispatcher.
#include <cstdint>

#include "engine/events.h"

namespace engine {

inline constexpr int kQueueSlots = 256;

// Appends the event and advances the write position, with interrupts masked from before the
// slot is written until after the position has advanced. At most 255 events may be pending; the
// program never has more than two, so a 256th is not detected.
void PostEvent(EventCode code, ObjectId target);

bool QueueEmpty();
// Pre: the queue is not empty. The oldest event; the read position advances.
Event TakeEvent();

// For tests: the positions, and the queue back to empty at slot 0.
uint8_t QueueWritePosition();
uint8_t QueueReadPosition();
void ResetEventQueue();

}  // namespace engine
