#pragma once
// The BIOS keyboard: the type-ahead buffer of (character, scan code) words and INT 16h.
#include <cstdint>
#include <optional>

namespace pc::keyboard {

inline constexpr int kBufferKeys = 15;  // the BIOS's 16-word ring, one word always empty

// A key word as the BIOS keeps it: scan code in the high byte, character in the low byte.
constexpr uint16_t KeyWord(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>((scan << 8) | character);
}

// INT 16h AH = 01h: the waiting key, left in the buffer; nothing when the buffer is empty.
std::optional<uint16_t> PeekKey();
// INT 16h AH = 00h: takes the oldest key, halting the CPU until one arrives.
uint16_t ReadKey();

// The keyboard controller's side: stores a key as the keyboard interrupt would (under the
// interrupt lock). A full buffer drops the key and beeps, as the BIOS does. False when dropped.
bool PressKey(uint16_t key_word);
// The same without the lock and the beep, for the held-back keys (pc/held_keys.h). Pre: the
// interrupt lock is held. False when the buffer is full.
bool StoreKey(uint16_t key_word);

// The keys in the BIOS buffer's own 15 places.
int KeysWaiting();
// The buffer and the keys held back behind it back to power-on (pc/held_keys.h).
void ResetKeyboard();

}  // namespace pc::keyboard
