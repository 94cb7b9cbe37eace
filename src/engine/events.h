#pragma once
// The vocabulary of the event engine: events, the engine's event codes and the key codes.
#include <cstdint>

namespace engine {

using EventCode = uint16_t;
using ObjectId = uint16_t;

struct Event {
  EventCode code = 0;
  ObjectId target = 0;
};

inline constexpr EventCode EV_START = 0x2000;
inline constexpr EventCode EV_ENTER = 0x2004;
inline constexpr EventCode EV_QUIT = 0x2005;
// The application adds codes of its own above these.

// A KeyCode is the key's character byte, or 0xFF00 + the BIOS scan code for a key without one.
using KeyCode = uint16_t;

constexpr KeyCode KeyCodeOf(uint16_t bios_key_word) {
  const auto character = static_cast<uint8_t>(bios_key_word);
  return character != 0 ? character : static_cast<KeyCode>(0xFF00 | (bios_key_word >> 8));
}

// clang-format off
// Ref: IBM PC BIOS keyboard scan codes (INT 16h), set 1 with the extended Alt+F-key codes.
inline constexpr KeyCode KEY_ENTER   = 0x000D;
inline constexpr KeyCode KEY_ESC     = 0x001B;
inline constexpr KeyCode KEY_TAB     = 0x0009;
inline constexpr KeyCode KEY_F1      = 0xFF3B;
inline constexpr KeyCode KEY_F10     = 0xFF44;
inline constexpr KeyCode KEY_HOME    = 0xFF47;
inline constexpr KeyCode KEY_UP      = 0xFF48;
inline constexpr KeyCode KEY_PGUP    = 0xFF49;
inline constexpr KeyCode KEY_LEFT    = 0xFF4B;
inline constexpr KeyCode KEY_RIGHT   = 0xFF4D;
inline constexpr KeyCode KEY_END     = 0xFF4F;
inline constexpr KeyCode KEY_DOWN    = 0xFF50;
inline constexpr KeyCode KEY_PGDN    = 0xFF51;
inline constexpr KeyCode KEY_ALT_D   = 0xFF20;
inline constexpr KeyCode KEY_ALT_F8  = 0xFF6F;
inline constexpr KeyCode KEY_ALT_F9  = 0xFF70;
inline constexpr KeyCode KEY_ALT_F10 = 0xFF71;
// clang-format on

}  // namespace engine
