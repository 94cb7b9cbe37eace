#pragma once
// The key words the BIOS gives for the keys of a US keyboard: scan code in the high byte,
// character in the low byte. The host's terminal input is translated into these and nothing
// else, and the simulated PC's scripts type them, so that a test types what the keyboard sends.
#include <array>
#include <cstdint>

namespace pc {

// The scan code of the key that types a printable ASCII character (either shift state).
struct PrintableKey {
  uint8_t scan;
  char normal;
  char shifted;
};

// clang-format off
// Ref: IBM PC AT Technical Reference, keyboard scan codes (set 1), US layout.
inline constexpr PrintableKey kPrintableKeys[] = {
  {0x29, '`', '~'},  {0x02, '1', '!'},  {0x03, '2', '@'},  {0x04, '3', '#'},
  {0x05, '4', '$'},  {0x06, '5', '%'},  {0x07, '6', '^'},  {0x08, '7', '&'},
  {0x09, '8', '*'},  {0x0A, '9', '('},  {0x0B, '0', ')'},  {0x0C, '-', '_'},
  {0x0D, '=', '+'},
  {0x10, 'q', 'Q'},  {0x11, 'w', 'W'},  {0x12, 'e', 'E'},  {0x13, 'r', 'R'},
  {0x14, 't', 'T'},  {0x15, 'y', 'Y'},  {0x16, 'u', 'U'},  {0x17, 'i', 'I'},
  {0x18, 'o', 'O'},  {0x19, 'p', 'P'},  {0x1A, '[', '{'},  {0x1B, ']', '}'},
  {0x1E, 'a', 'A'},  {0x1F, 's', 'S'},  {0x20, 'd', 'D'},  {0x21, 'f', 'F'},
  {0x22, 'g', 'G'},  {0x23, 'h', 'H'},  {0x24, 'j', 'J'},  {0x25, 'k', 'K'},
  {0x26, 'l', 'L'},  {0x27, ';', ':'},  {0x28, '\'', '"'}, {0x2B, '\\', '|'},
  {0x2C, 'z', 'Z'},  {0x2D, 'x', 'X'},  {0x2E, 'c', 'C'},  {0x2F, 'v', 'V'},
  {0x30, 'b', 'B'},  {0x31, 'n', 'N'},  {0x32, 'm', 'M'},  {0x33, ',', '<'},
  {0x34, '.', '>'},  {0x35, '/', '?'},  {0x39, ' ', ' '},
};
// clang-format on

// The scan code of a printable ASCII character; 0 for any other byte.
constexpr uint8_t ScanOfPrintable(char c) {
  for (const PrintableKey& k : kPrintableKeys)
    if (k.normal == c || k.shifted == c) return k.scan;
  return 0;
}

// The keys without a character, with the word of each shift state as INT 16h function 00h
// gives it (the enhanced-keyboard words where only function 10h knows the key).
// clang-format off
enum class Key : uint8_t {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
};
// clang-format on

struct KeyWords {
  Key key;
  uint16_t normal;
  uint16_t shift;
  uint16_t ctrl;
  uint16_t alt;
};

// clang-format off
// Ref: IBM PC AT Technical Reference, BIOS keyboard (INT 16h) extended codes; the arrows and the
// editing keys with Ctrl and Alt are the enhanced (101-key) keyboard's.
// Shift+F8, Shift+F9 and Shift+F10 give the words of Alt+F8, Alt+F9 and Alt+F10 on purpose:
// desktops and the Linux console take the Alt+F-keys for themselves, so Shift stands in for Alt.
inline constexpr KeyWords kKeyWords[] = {
  // key            normal  shift   ctrl    alt
  {Key::kF1,        0x3B00, 0x5400, 0x5E00, 0x6800},
  {Key::kF2,        0x3C00, 0x5500, 0x5F00, 0x6900},
  {Key::kF3,        0x3D00, 0x5600, 0x6000, 0x6A00},
  {Key::kF4,        0x3E00, 0x5700, 0x6100, 0x6B00},
  {Key::kF5,        0x3F00, 0x5800, 0x6200, 0x6C00},
  {Key::kF6,        0x4000, 0x5900, 0x6300, 0x6D00},
  {Key::kF7,        0x4100, 0x5A00, 0x6400, 0x6E00},
  {Key::kF8,        0x4200, 0x6F00, 0x6500, 0x6F00},
  {Key::kF9,        0x4300, 0x7000, 0x6600, 0x7000},
  {Key::kF10,       0x4400, 0x7100, 0x6700, 0x7100},
  {Key::kF11,       0x8500, 0x8700, 0x8900, 0x8B00},
  {Key::kF12,       0x8600, 0x8800, 0x8A00, 0x8C00},
  {Key::kUp,        0x4800, 0x4800, 0x8D00, 0x9800},
  {Key::kDown,      0x5000, 0x5000, 0x9100, 0xA000},
  {Key::kLeft,      0x4B00, 0x4B00, 0x7300, 0x9B00},
  {Key::kRight,     0x4D00, 0x4D00, 0x7400, 0x9D00},
  {Key::kHome,      0x4700, 0x4700, 0x7700, 0x9700},
  {Key::kEnd,       0x4F00, 0x4F00, 0x7500, 0x9F00},
  {Key::kPageUp,    0x4900, 0x4900, 0x8400, 0x9900},
  {Key::kPageDown,  0x5100, 0x5100, 0x7600, 0xA100},
  {Key::kInsert,    0x5200, 0x5200, 0x9200, 0xA200},
  {Key::kDelete,    0x5300, 0x5300, 0x9300, 0xA300},
};
// clang-format on

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// The word of a key in a shift state: Ctrl wins over Alt, Alt over Shift, as the BIOS checks them.
constexpr uint16_t WordOfKey(Key key, Modifiers m) {
  for (const KeyWords& k : kKeyWords) {
    if (k.key != key) continue;
    if (m.ctrl) return k.ctrl;
    if (m.alt) return k.alt;
    if (m.shift) return k.shift;
    return k.normal;
  }
  return 0;
}

// The words of the keys that have a character of their own.
inline constexpr uint16_t kEnterWord = 0x1C0D;
inline constexpr uint16_t kCtrlEnterWord = 0x1C0A;
inline constexpr uint16_t kAltEnterWord = 0x1C00;
inline constexpr uint16_t kEscapeWord = 0x011B;
inline constexpr uint16_t kTabWord = 0x0F09;
inline constexpr uint16_t kShiftTabWord = 0x0F00;
inline constexpr uint16_t kBackspaceWord = 0x0E08;
inline constexpr uint16_t kAltBackspaceWord = 0x0E00;
inline constexpr uint16_t kCtrlSpaceWord = 0x0300;  // Ctrl+2 / Ctrl+@: character 0

constexpr uint16_t WordOf(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>((scan << 8) | character);
}

// The word of a character as its key types it: a printable one with its key's scan code, Enter,
// Tab, Backspace and ESC with theirs, Ctrl with a letter (or @ [ \ ] ^ _) as that key and the
// control character, and a character beyond ASCII with scan code 0, as typed with Alt and the
// keypad.
constexpr uint16_t WordOfCharacter(uint8_t c) {
  switch (c) {
    case 0x0D: return kEnterWord;
    case 0x0A: return kCtrlEnterWord;
    case 0x09: return kTabWord;
    case 0x08:
    case 0x7F: return kBackspaceWord;
    case 0x1B: return kEscapeWord;
    case 0x00: return kCtrlSpaceWord;
    default: break;
  }
  if (c < 0x20) return WordOf(ScanOfPrintable(static_cast<char>(c | 0x40)), c);
  if (c < 0x80) return WordOf(ScanOfPrintable(static_cast<char>(c)), c);
  return WordOf(0, c);
}

// The word of Alt with a printable key: the key's scan code and character 0, except the top
// row's digits and - =, which have codes of their own (0x78 to 0x83).
constexpr uint16_t AltWordOfPrintable(char c) {
  if (c >= '1' && c <= '9') return WordOf(static_cast<uint8_t>(0x78 + (c - '1')), 0);
  if (c == '0') return 0x8100;
  if (c == '-') return 0x8200;
  if (c == '=') return 0x8300;
  return WordOf(ScanOfPrintable(c), 0);
}

}  // namespace pc
