#pragma once
// Keys that reach the PC together (a paste, a bundle from ssh or tmux, one Arrive step of a test's
// script) while the program waits at its poll are held back behind the type-ahead buffer and
// handed to it one at a time, one per halt of the CPU, as a typist's keys reach a PC: the
// engine's poll takes one key and drops the rest, and none of a paste is lost to it.
//
// Only the engine's poll takes them so. For every other reader of the keyboard (a wait for one
// key, the count's look for ESC) the held-back keys are part of the BIOS buffer, after its own
// keys, beyond its 15 places and without a beep: INT 16h sees them unless the engine's poll looks.
//
// Invariant: all of it is touched only under the interrupt lock, as the BIOS buffer is.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pc::keyboard {

inline constexpr size_t kHeldCapacity = 256;

// The keys of one arrival, in order. While keys are held back, new ones join them, so that the
// order is kept; while the program waits at its poll, the first goes to the BIOS buffer and the
// rest are held back; while it waits for one fresh key (AwaitFreshKey), they all go to the buffer,
// the last kept however long the bundle, none beeping; otherwise (the program is busy) they go to
// the BIOS buffer as from a keyboard, a full one beeping. A key past the held keys' room is
// dropped with a beep. True when there were keys: the CPU is to be interrupted (a reader that
// halted finds them in the buffer, or the halt hands the next held one over).
bool Arrive(std::span<const uint16_t> keys);

// A burst typed straight into the BIOS buffer, as the keyboard controller stores keys (a full
// buffer beeps): the program has been handed keys, so it no longer counts as waiting.
void TypeAtOnce(std::span<const uint16_t> keys);

// At a halt: hands the oldest held-back key to the BIOS buffer and says true (the halt returns at
// once); with none held, or in a wait for one fresh key, notes that the program waits for a key
// and says false.
bool HandOneOver();

// The program halts for a key with the held-back keys left where they are: keys that arrive now
// find it waiting (the simulated PC, whose arrival comes before the hand-over).
void ProgramHalts();

// From a true to its false the program waits for one fresh key: keys that arrive together count
// as waiting at one poll. Waits nest (a message box within a question's). Told by the front end
// (pc::FrontEnd::AwaitFreshKey).
void AwaitFreshKey(bool awaits);

// Drops every held-back key: a child program takes the terminal, or the window is too small.
void DropHeldKeys();

size_t HeldKeys();
// Whether the program has halted for a key and none has been handed to it since.
bool ProgramWaits();

// While one lives, INT 16h sees the BIOS buffer alone: the engine's poll, which is handed the
// held-back keys one per halt.
class PollLooks {
 public:
  PollLooks();
  ~PollLooks();
  PollLooks(const PollLooks&) = delete;
  PollLooks& operator=(const PollLooks&) = delete;
};

// For INT 16h (pc/keyboard.cpp), under the interrupt lock: the oldest held-back key where the
// reader sees them, and taking it.
std::optional<uint16_t> VisibleHeldKey();
void TakeVisibleHeldKey();

void ResetHeldKeys();

}  // namespace pc::keyboard
