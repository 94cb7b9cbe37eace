#pragma once
// The host keyboard's queue: keys that reach the terminal together (a paste, a bundle from ssh
// or tmux) while the program waits for a key are handed to the BIOS buffer one at a time, one
// per halt of the CPU, as a typist's keys reach a PC. Keys that come while the program is busy
// go to the BIOS buffer at once, as from a keyboard, so that what the program does with keys
// typed meanwhile (its poll takes one and drops the rest) stays as it is.
#include <cstddef>
#include <cstdint>
#include <span>

namespace pc::host::key_queue {

inline constexpr size_t kCapacity = 256;

// The keys of one read of the terminal, in order. While the program waits for a key and none is
// queued, the first goes to the BIOS buffer and the rest are queued; while keys are queued, new
// ones join them, so that the order is kept; otherwise they all go to the BIOS buffer. A key
// past the queue's capacity is dropped with a beep. True when a key reached the BIOS buffer:
// the CPU is to be interrupted.
bool Arrive(std::span<const uint16_t> keys);

// At a halt: hands the oldest queued key to the BIOS buffer and says true (the halt returns at
// once); with none queued, notes that the program waits for a key and says false.
bool HandOneOver();

// Drops every queued key: a child program takes the terminal, or the window is too small.
void Clear();

size_t Queued();
// Whether the program has halted for a key and none has been handed to it since.
bool ProgramWaits();

}  // namespace pc::host::key_queue
