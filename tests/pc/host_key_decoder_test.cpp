/*
 * Checks the decoder that turns a terminal's input bytes into BIOS key words, mostly through
 * tables whose rows pair a byte sequence with the result it must give. The decoder is told whether
 * more bytes may still come, and it answers with a key, a reply from the terminal, a reject or a
 * request to wait, together with the number of bytes it took. That length matters as much as the
 * word, since what is left over is decoded as the next key. Shown and KeyName only make failure
 * messages legible. The last test leaves the tables and tries combinations of awkward bytes,
 * checking only that decoding makes progress.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios_keys.h"
#include "pc/host/host_settings.h"
#include "pc/host/key_decoder.h"

namespace {

using pc::host::DecodedKey;
using pc::host::DecodeKey;
using pc::host::Verdict;

// The bytes of a row as a reader can see them: "\e[19;3~" prints as "ESC [ 1 9 ; 3 ~".
std::string Shown(std::string_view bytes) {
  // Grows by one token per byte, with a space before each token but the first, so an empty input
  // gives an empty string.
  std::string out;
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xC3 would be negative: it would fail the range tests
    // below and print as FFFFFFC3.
    const auto b = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    if (b == 0x1B) {
      out += "ESC";
    } else if (b > 0x20 && b < 0x7F) {
      // The lower bound leaves the space character out, as it would vanish among the separators:
      // it prints as 20, so ESC [ 1 space q reads "ESC [ 1 20 q".
      out += c;
    } else {
      // Control codes, the space, DEL and bytes from 0x80 up come here. An unsigned char needs two
      // digits and the terminator, which the buffer holds with room to spare.
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", b);
      out += hex;
    }
  }
  return out;
}

// A key word as a reader knows the key, from the BIOS table: "Alt+F8 (6F00)", "'1' (0231)".
std::string KeyName(uint16_t word) {
  // In the order of pc::Key.
  static constexpr const char* kKeyNames[] = {
      "F1",   "F2",  "F3",     "F4",       "F5",     "F6",    "F7",   "F8",
      "F9",   "F10", "F11",    "F12",      "Up",     "Down",  "Left", "Right",
      "Home", "End", "PageUp", "PageDown", "Insert", "Delete"};
  // Catches a name missing or added, not two names swapped: the names are picked by the
  // enumerator's value, so a key added to pc::Key needs its name at the same position here.
  static_assert(std::size(kKeyNames) == std::size(pc::kKeyWords));
  struct Named {
    uint16_t word;
    const char* name;
  };
  // Keys whose words carry a control character or no character at all, which the printable test
  // further down could not name.
  static constexpr Named kNamedWords[] = {{pc::kEnterWord, "Enter"},
                                          {pc::kCtrlEnterWord, "Ctrl+Enter"},
                                          {pc::kAltEnterWord, "Alt+Enter"},
                                          {pc::kEscapeWord, "ESC"},
                                          {pc::kTabWord, "Tab"},
                                          {pc::kShiftTabWord, "Shift+Tab"},
                                          {pc::kBackspaceWord, "Backspace"},
                                          {pc::kAltBackspaceWord, "Alt+Backspace"},
                                          {pc::kCtrlSpaceWord, "Ctrl+Space"}};
  // Stays empty until one of the steps below recognises the word. Each step first checks that it
  // is still empty, so the earliest match wins and the order of the steps is the order of
  // preference.
  std::string name;
  // The break stands at the top of the body, so the search ends on the round after a match.
  for (const pc::KeyWords& k : pc::kKeyWords) {
    if (!name.empty()) break;
    const std::string key = kKeyNames[static_cast<int>(k.key)];
    // The plain word is compared first, so where a modifier leaves a key's word unchanged the key
    // is shown without the modifier. Shift+Up, for one, is expected as 0x4800, the word of Up.
    if (word == k.normal)
      name = key;
    else if (word == k.ctrl)
      name = "Ctrl+" + key;
    else if (word == k.alt)
      name = "Alt+" + key;
    else if (word == k.shift)
      name = "Shift+" + key;
  }
  for (const Named& n : kNamedWords)
    if (name.empty() && word == n.word) name = n.name;
  // The low byte of a key word is its character: 0x0231 holds 0x31, '1'. Words of function and
  // cursor keys have 0 there and fail the range test, as do CP850 bytes from 0x80 up, whether char
  // is signed or not.
  const auto character = static_cast<char>(word & 0xFF);
  if (name.empty() && character > 0x20 && character < 0x7F)
    name = std::string("'") + character + "'";
  // Alt words have no character in them, so the printable characters are tried in turn until one
  // yields this word. Capitals come before small letters in ASCII, so a word shared by both cases
  // is shown with the capital.
  for (char c = 0x21; name.empty() && c < 0x7F; ++c)
    if (word == pc::AltWordOfPrintable(c)) name = std::string("Alt+") + c;
  // Four digits and the terminator: a 16-bit word cannot need more.
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", word);
  // A word that no step recognised is shown as its bare hex digits, so a wrong result can still be
  // read in the message.
  return name.empty() ? std::string(hex) : name + " (" + hex + ")";
}

// One expectation: the bytes a terminal sends for a key and the BIOS word they must become.
struct KeyRow {
  // Used only in failure messages; the decoder is not told which terminal sent the bytes.
  const char* terminal;
  // A view with its own length, because Ctrl+Space arrives as a single NUL byte, which a plain C
  // string would take for its end.
  std::string_view bytes;
  // Scan code in the high byte, character in the low one; either may be 0.
  uint16_t word;
};

// Every row is one whole key: decoded with more bytes possibly to come, it is that key and it
// takes all of its bytes.
void ExpectKeys(const KeyRow* rows, size_t count) {
  // The checks are EXPECTs, so one wrong row does not hide the ones after it.
  for (size_t i = 0; i < count; ++i) {
    const KeyRow& row = rows[i];
    // Passing true makes the test stricter: a decoder that waited in case the sequence went on
    // would answer kNeedMore here, and the user would feel the delay.
    const DecodedKey d = DecodeKey(row.bytes, true);
    EXPECT_EQ(d.verdict, Verdict::kKey) << row.terminal << ": " << Shown(row.bytes);
    // A shorter length would leave the tail to be decoded as keys of its own, so that Alt+F8 could
    // also type a '~'.
    EXPECT_EQ(d.length, row.bytes.size()) << row.terminal << ": " << Shown(row.bytes);
    EXPECT_EQ(d.word, row.word) << row.terminal << ": " << Shown(row.bytes) << " gave "
                                << KeyName(d.word) << ", expected " << KeyName(row.word);
  }
}

// clang-format off
constexpr KeyRow kFunctionKeys[] = {
  {"xterm/VTE/Konsole/tmux", "\x1bOP",     0x3B00},
  {"xterm/VTE/Konsole/tmux", "\x1bOQ",     0x3C00},
  {"xterm/VTE/Konsole/tmux", "\x1bOR",     0x3D00},
  {"xterm/VTE/Konsole/tmux", "\x1bOS",     0x3E00},
  {"xterm/VTE/Konsole/tmux", "\x1b[15~",   0x3F00},
  {"xterm/VTE/Konsole/tmux", "\x1b[17~",   0x4000},
  {"xterm/VTE/Konsole/tmux", "\x1b[18~",   0x4100},
  {"xterm/VTE/Konsole/tmux", "\x1b[19~",   0x4200},
  {"xterm/VTE/Konsole/tmux", "\x1b[20~",   0x4300},
  {"xterm/VTE/Konsole/tmux", "\x1b[21~",   0x4400},
  {"xterm/VTE/Konsole/tmux", "\x1b[23~",   0x8500},
  {"xterm/VTE/Konsole/tmux", "\x1b[24~",   0x8600},
  {"rxvt/PuTTY",             "\x1b[11~",   0x3B00},
  {"rxvt/PuTTY",             "\x1b[12~",   0x3C00},
  {"rxvt/PuTTY",             "\x1b[13~",   0x3D00},
  {"rxvt/PuTTY",             "\x1b[14~",   0x3E00},
  {"Linux console",          "\x1b[[A",    0x3B00},
  {"Linux console",          "\x1b[[B",    0x3C00},
  {"Linux console",          "\x1b[[C",    0x3D00},
  {"Linux console",          "\x1b[[D",    0x3E00},
  {"Linux console",          "\x1b[[E",    0x3F00},
  {"xterm Shift+F1",         "\x1b[1;2P",  0x5400},
  {"xterm Ctrl+F2",          "\x1b[1;5Q",  0x5F00},
  {"Konsole (old) Shift+F1", "\x1bO2P",    0x5400},
  {"SS3 with parameters",    "\x1bO1;5S",  0x6100},
  {"xterm Shift+F5",         "\x1b[15;2~", 0x5800},
  {"xterm Ctrl+F10",         "\x1b[21;5~", 0x6700},
  {"xterm Alt+F1",           "\x1b[1;3P",  0x6800},
  {"xterm Alt+F11",          "\x1b[23;3~", 0x8B00},
};

// Alt+F8, Alt+F9, Alt+F10 and the Shift+F-keys that stand for them.
constexpr KeyRow kAltFunctionKeys[] = {
  {"xterm/VTE/Konsole Alt+F8",      "\x1b[19;3~",  0x6F00},
  {"xterm/VTE/Konsole Alt+F9",      "\x1b[20;3~",  0x7000},
  {"xterm/VTE/Konsole Alt+F10",     "\x1b[21;3~",  0x7100},
  {"xterm Meta+F8",                 "\x1b[19;9~",  0x6F00},
  {"rxvt/Linux console Alt+F8",     "\x1b\x1b[19~", 0x6F00},
  {"rxvt/Linux console Alt+F10",    "\x1b\x1b[21~", 0x7100},
  {"xterm Shift+F8",                "\x1b[19;2~",  0x6F00},
  {"xterm Shift+F9",                "\x1b[20;2~",  0x7000},
  {"xterm Shift+F10",               "\x1b[21;2~",  0x7100},
  {"rxvt/Linux console Shift+F8",   "\x1b[32~",    0x6F00},
  {"rxvt/Linux console Shift+F9",   "\x1b[33~",    0x7000},
  {"rxvt/Linux console Shift+F10",  "\x1b[34~",    0x7100},
  {"rxvt Shift+F8",                 "\x1b[19$",    0x6F00},
  {"rxvt/Linux console Shift+F3",   "\x1b[25~",    0x5600},
};

// The same key comes in several spellings: Home as ESC [ H, ESC O H, ESC [ 1 ~ or ESC [ 7 ~, each
// giving 0x4700. The digit after the semicolon is the modifier: 2 for Shift, 3 for Alt, 5 for
// Ctrl. rxvt marks modifiers in the final byte instead, as in ESC [ 6 ^ for Ctrl+PgDn. Shift
// changes nothing on Up, while Ctrl+Left has a word of its own.
constexpr KeyRow kCursorKeys[] = {
  {"xterm/VTE/Konsole/tmux Up",        "\x1b[A",      0x4800},
  {"xterm/VTE/Konsole/tmux Down",      "\x1b[B",      0x5000},
  {"xterm/VTE/Konsole/tmux Right",     "\x1b[C",      0x4D00},
  {"xterm/VTE/Konsole/tmux Left",      "\x1b[D",      0x4B00},
  {"application mode Up",              "\x1bOA",      0x4800},
  {"application mode Down",            "\x1bOB",      0x5000},
  {"application mode Right",           "\x1bOC",      0x4D00},
  {"application mode Left",            "\x1bOD",      0x4B00},
  {"xterm Shift+Up",                   "\x1b[1;2A",   0x4800},
  {"xterm Ctrl+Left",                  "\x1b[1;5D",   0x7300},
  {"xterm Ctrl+Right",                 "\x1b[1;5C",   0x7400},
  {"xterm Alt+Down",                   "\x1b[1;3B",   0xA000},
  {"rxvt Shift+Up",                    "\x1b[a",      0x4800},
  {"rxvt Ctrl+Left",                   "\x1bOd",      0x7300},
  {"xterm/VTE Home",                   "\x1b[H",      0x4700},
  {"xterm/VTE End",                    "\x1b[F",      0x4F00},
  {"application mode Home",            "\x1bOH",      0x4700},
  {"application mode End",             "\x1bOF",      0x4F00},
  {"tmux/Linux console/PuTTY Home",    "\x1b[1~",     0x4700},
  {"tmux/Linux console/PuTTY End",     "\x1b[4~",     0x4F00},
  {"rxvt Home",                        "\x1b[7~",     0x4700},
  {"rxvt End",                         "\x1b[8~",     0x4F00},
  {"xterm Ctrl+Home",                  "\x1b[1;5H",   0x7700},
  {"xterm Ctrl+End",                   "\x1b[1;5F",   0x7500},
  {"all PgUp",                         "\x1b[5~",     0x4900},
  {"all PgDn",                         "\x1b[6~",     0x5100},
  {"xterm Ctrl+PgUp",                  "\x1b[5;5~",   0x8400},
  {"xterm Ctrl+PgDn",                  "\x1b[6;5~",   0x7600},
  {"rxvt Ctrl+PgDn",                   "\x1b[6^",     0x7600},
  {"all Insert",                       "\x1b[2~",     0x5200},
  {"all Delete",                       "\x1b[3~",     0x5300},
};

// The high byte is the key's position on a US keyboard, so characters on one key share it: 'a' is
// 0x1E61, 'A' 0x1E41 and Ctrl+A 0x1E01; '1' is 0x0231 and '!' 0x0221. CR and LF must stay apart,
// as Enter and Ctrl+Enter, while DEL and BS both become Backspace.
constexpr KeyRow kCharacterKeys[] = {
  {"Enter",                  "\r",       0x1C0D},
  {"keypad Enter (app mode)", "\x1bOM",  0x1C0D},
  {"Ctrl+Enter",             "\n",       0x1C0A},
  {"Tab",                    "\t",       0x0F09},
  {"Shift+Tab",              "\x1b[Z",   0x0F00},
  {"Backspace (DEL)",        "\x7f",     0x0E08},
  {"Backspace (BS)",         "\b",       0x0E08},
  {"Ctrl+C",                 "\x03",     0x2E03},
  {"Ctrl+A",                 "\x01",     0x1E01},
  {"Ctrl+Z",                 "\x1a",     0x2C1A},
  {"Ctrl+Space",             std::string_view("\0", 1), 0x0300},
  {"Ctrl+\\",                "\x1c",     0x2B1C},
  {"space",                  " ",        0x3920},
  {"a",                      "a",        0x1E61},
  {"A",                      "A",        0x1E41},
  {"x",                      "x",        0x2D78},
  {"X",                      "X",        0x2D58},
  {"1",                      "1",        0x0231},
  {"2",                      "2",        0x0332},
  {"0",                      "0",        0x0B30},
  {"!",                      "!",        0x0221},
  {"-",                      "-",        0x0C2D},
  {"?",                      "?",        0x353F},
  {"~",                      "~",        0x297E},
  {"'",                      "'",        0x2827},
  {"\\",                     "\\",       0x2B5C},
};

// UTF-8 input becomes the CP850 byte of its character.
constexpr KeyRow kUtf8Keys[] = {
  {"ñ",  "\xc3\xb1",     0x00A4},
  {"Ñ",  "\xc3\x91",     0x00A5},
  {"á",  "\xc3\xa1",     0x00A0},
  {"é",  "\xc3\xa9",     0x0082},
  {"Ó",  "\xc3\x93",     0x00E0},
  {"¿",  "\xc2\xbf",     0x00A8},
  {"¡",  "\xc2\xa1",     0x00AD},
  {"ü",  "\xc3\xbc",     0x0081},
  {"ı (dotless i)", "\xc4\xb1", 0x00D5},
};

// ESC then a key, and the conventions for terminals that keep keys for themselves.
constexpr KeyRow kEscapeKeys[] = {
  {"ESC ESC is ESC at once",  "\x1b\x1b", 0x011B},
  {"Alt+D",                   "\x1b" "d", 0x2000},
  {"Alt+Shift+D",             "\x1b" "D", 0x2000},
  {"Alt+X",                   "\x1bx",    0x2D00},
  {"Alt+-",                   "\x1b-",    0x8200},
  {"Alt+Enter",               "\x1b\r",   0x1C00},
  {"ESC 1 is F1",             "\x1b" "1", 0x3B00},
  {"ESC 2 is F2",             "\x1b" "2", 0x3C00},
  {"ESC 8 is F8",             "\x1b" "8", 0x4200},
  {"ESC 9 is F9",             "\x1b" "9", 0x4300},
  {"ESC 0 is F10",            "\x1b" "0", 0x4400},
  {"Alt+ñ is ñ",              "\x1b\xc3\xb1", 0x00A4},
};
// clang-format on

TEST(KeyDecoder, FunctionKeysOfEveryTerminal) {
  // The size is passed along because the array decays to a pointer in the call.
  ExpectKeys(kFunctionKeys, std::size(kFunctionKeys));
}

// Shift+F8 to Shift+F10 give the words of Alt+F8 to Alt+F10, but Shift+F3 keeps its own, 0x5600.
// Alt itself may come as modifier 3, as modifier 9 (Meta) or as an extra ESC in front of the
// sequence.
TEST(KeyDecoder, AltFunctionKeysAndTheirShiftStandIns) {
  ExpectKeys(kAltFunctionKeys, std::size(kAltFunctionKeys));
}

// CSI sequences start with ESC [ and SS3 ones with ESC O; a terminal's mode decides which of them
// an arrow sends, so both must give the same word.
TEST(KeyDecoder, CursorAndEditingKeysInCsiAndSs3Forms) {
  ExpectKeys(kCursorKeys, std::size(kCursorKeys));
}

// These words go to a program that may look at either byte, so the scan code is checked along with
// the character.
TEST(KeyDecoder, CharacterKeysCarryTheirUsScanCodes) {
  ExpectKeys(kCharacterKeys, std::size(kCharacterKeys));
}

// Such a character has no scan code, so the high byte is 0: the two bytes C3 B1 of ñ become the
// single word 0x00A4.
TEST(KeyDecoder, Utf8CharactersArriveAsTheirCp850Byte) {
  ExpectKeys(kUtf8Keys, std::size(kUtf8Keys));
}

// ESC with a letter is Alt and that letter, in either case; ESC with a digit is a function key, 1
// to 9 for F1 to F9 and 0 for F10. Two ESCs with nothing behind them are one ESC at once, though
// they also begin the Alt form of a longer sequence. Before ñ, which has no Alt word, the ESC is
// swallowed.
TEST(KeyDecoder, EscapeFollowedByAKey) { ExpectKeys(kEscapeKeys, std::size(kEscapeKeys)); }

// The 8-bit meta forms of the Alt keys, by the TERM the program finds: under a multiplexer a
// character arriving alone is its Alt key (Alt+digit the function key it stands for); under any
// other terminal it is the character.
struct MetaRow {
  // Given to SettingsFrom as the value of TERM, which alone decides between the two readings here.
  const char* term;
  std::string_view bytes;
  // The same bytes appear with different words: C2 B0 is F10, 0x4400, under screen and the degree
  // sign, 0x00F8, under xterm.
  uint16_t word;
};

// clang-format off
constexpr MetaRow kMetaForms[] = {
  {"screen",          "\xc2\xb0", 0x4400},  // ° Alt+0: F10
  {"screen",          "\xc2\xb1", 0x3B00},  // ± Alt+1: F1
  {"screen",          "\xc2\xb2", 0x3C00},  // ² Alt+2: F2
  {"screen",          "\xc2\xb3", 0x3D00},  // ³ Alt+3: F3
  {"screen",          "\xc2\xb4", 0x3E00},  // ´ Alt+4: F4
  {"screen",          "\xc2\xb5", 0x3F00},  // µ Alt+5: F5
  {"screen",          "\xc2\xb6", 0x4000},  // ¶ Alt+6: F6
  {"screen",          "\xc2\xb7", 0x4100},  // · Alt+7: F7
  {"screen",          "\xc2\xb8", 0x4200},  // ¸ Alt+8: F8
  {"screen",          "\xc2\xb9", 0x4300},  // ¹ Alt+9: F9
  {"screen",          "\xc3\xa4", 0x2000},  // ä Alt+d
  {"screen",          "\xc3\x84", 0x2000},  // Ä Alt+D
  {"screen.xterm-256color", "\xc2\xb0", 0x4400},
  {"tmux-256color",   "\xc2\xb0", 0x4400},
  {"tmux-256color",   "\xc2\xb1", 0x3B00},
  {"tmux-256color",   "\xc2\xb5", 0x3F00},
  {"tmux-256color",   "\xc2\xb9", 0x4300},
  {"tmux-256color",   "\xc3\xa4", 0x2000},
  {"tmux-256color",   "\xc3\x84", 0x2000},
  {"tmux",            "\xc3\xa4", 0x2000},
  {"screen",          "\xc2\xba", 0x00A7},  // º: not a meta form of a key the program has
  {"screen",          "\xc3\xb1", 0x00A4},  // ñ
  {"xterm",           "\xc2\xb0", 0x00F8},  // °
  {"xterm",           "\xc2\xb1", 0x00F1},  // ±
  {"xterm",           "\xc2\xb9", 0x00FB},  // ¹
  {"xterm-256color",  "\xc3\xa4", 0x0084},  // ä
  {"xterm",           "\xc3\x84", 0x008E},  // Ä
  {"linux",           "\xc2\xb0", 0x00F8},
  {"rxvt-unicode",    "\xc3\xa4", 0x0084},
};
// clang-format on

TEST(KeyDecoder, UnderAMultiplexerTheMetaFormsArrivingAloneAreAltKeys) {
  for (const MetaRow& row : kMetaForms) {
    // Goes through the real settings code instead of setting the flag by hand, so the recognition
    // of the TERM names is tested too, suffixed ones such as screen.xterm-256color included.
    const auto meta = pc::host::SettingsFrom(row.term, nullptr, nullptr).meta_forms;
    // Although a further character would change the reading, the decoder must not wait for it: the
    // bytes given are taken to be the whole arrival.
    const DecodedKey d = DecodeKey(row.bytes, true, meta);
    EXPECT_EQ(d.verdict, Verdict::kKey) << row.term << ": " << Shown(row.bytes);
    EXPECT_EQ(d.length, row.bytes.size()) << row.term << ": " << Shown(row.bytes);
    EXPECT_EQ(d.word, row.word) << row.term << ": " << Shown(row.bytes) << " gave "
                                << KeyName(d.word) << ", expected " << KeyName(row.word);
  }
}

// Inside a paste of other characters a meta form is the character, wherever it stands.
TEST(KeyDecoder, AMetaFormInsideAPasteIsItsCharacter) {
  // One arrival of several characters and the words it must give, in order.
  struct Row {
    std::string_view bytes;
    std::vector<uint16_t> words;
  };
  // The first literal is split before the C, which would otherwise be read as one more hex digit
  // of the escape. The rows put the meta form first, last and in the middle, and the last two
  // consist of meta forms only: it is the company of another character that counts, not its kind.
  const Row rows[] = {
      {"\xc2\xb0"
       "C",
       {0x00F8, 0x2E43}},                        // °C
      {"22\xc2\xb0", {0x0332, 0x0332, 0x00F8}},  // 22°
      {"M\xc3\xa4rz", {0x324D, 0x0084, 0x1372, 0x2C7A}},
      {"\xc3\xa4\xc3\xa4", {0x0084, 0x0084}},
      {"\xc2\xb1\xc2\xb2", {0x00F1, 0x00FD}},
  };
  // xterm never reads these bytes as Alt keys, so it gives the same words as the multiplexers and
  // serves as the control.
  for (const char* term : {"screen", "tmux-256color", "xterm"}) {
    const auto meta = pc::host::SettingsFrom(term, nullptr, nullptr).meta_forms;
    for (const Row& row : rows) {
      // DecodeArrival sees the whole read, which DecodeKey, asked for one key at a time, could not
      // be relied on to take into account once earlier characters were gone.
      const pc::host::DecodedArrival arrival = pc::host::DecodeArrival(row.bytes, true, meta);
      // Nothing may be held back for a later read, even with more bytes possibly to come.
      EXPECT_EQ(arrival.used, row.bytes.size()) << term << ": " << Shown(row.bytes);
      std::vector<uint16_t> words;
      for (const DecodedKey& d : arrival.decoded) words.push_back(d.word);
      EXPECT_EQ(words, row.words) << term << ": " << Shown(row.bytes);
    }
  }
}

// The beginnings of keys wait while more may come; when the wait is over they are decided.
struct PartialRow {
  // Names the row in failure messages.
  const char* what;
  std::string_view bytes;
  // The verdict once no more bytes are expected; before that each row must give kNeedMore.
  Verdict after_wait;
  // Equal to the number of bytes in each row: a beginning that is given up goes as a whole, so its
  // digits are not typed as characters.
  size_t length_after_wait;
  // 0 in the rows that end in a reject, as there is no key to name.
  uint16_t word_after_wait;
};

// clang-format off
constexpr PartialRow kPartials[] = {
  {"lone ESC",                 "\x1b",        Verdict::kKey,    1, 0x011B},
  {"ESC [ cut short: Alt+[",   "\x1b[",       Verdict::kKey,    2, 0x1A00},
  {"ESC O cut short: Alt+O",   "\x1bO",       Verdict::kKey,    2, 0x1800},
  {"CSI without its final",    "\x1b[19;3",   Verdict::kReject, 6, 0},
  {"Linux console F-key half", "\x1b[[",      Verdict::kReject, 3, 0},
  {"SS3 with modifier only",   "\x1bO2",      Verdict::kReject, 3, 0},
  {"ESC ESC [ cut short",      "\x1b\x1b[1",  Verdict::kReject, 4, 0},
  {"first byte of ñ",          "\xc3",        Verdict::kReject, 1, 0},
  {"two bytes of €",           "\xe2\x82",    Verdict::kReject, 2, 0},
  {"X10 mouse report cut",     "\x1b[M !",    Verdict::kReject, 5, 0},
  {"ESC P alone: Alt+P",       "\x1bP",       Verdict::kKey,    2, 0x1900},
  {"string without its end",   "\x1bP1$r2 q", Verdict::kReject, 8, 0},
  {"string ends in half an ST", "\x1bP1$r\x1b", Verdict::kReject, 6, 0},
  {"DA1 answer cut short",     "\x1b[?62;2",  Verdict::kReject, 7, 0},
};
// clang-format on

TEST(KeyDecoder, BeginningsOfKeysWaitAndAreDecidedWhenTheWaitIsOver) {
  for (const PartialRow& row : kPartials) {
    // A decision here would split a key whose bytes arrive in two reads: ESC taken too early from
    // ESC [ A would leave '[' and 'A' to be typed.
    EXPECT_EQ(DecodeKey(row.bytes, true).verdict, Verdict::kNeedMore)
        << row.what << ": " << Shown(row.bytes);
    // The same bytes with the wait over. ESC [ is then Alt+[, 0x1A00, and takes 2 bytes, while ESC
    // [ 1 9 ; 3 can be no key and is rejected with its 6.
    const DecodedKey d = DecodeKey(row.bytes, false);
    EXPECT_EQ(d.verdict, row.after_wait) << row.what << ": " << Shown(row.bytes);
    EXPECT_EQ(d.length, row.length_after_wait) << row.what << ": " << Shown(row.bytes);
    EXPECT_EQ(d.word, row.word_after_wait)
        << row.what << ": " << Shown(row.bytes) << " gave " << KeyName(d.word) << ", expected "
        << KeyName(row.word_after_wait);
  }
}

// What no key is: dropped whole, so that no byte of it is taken for a key of its own.
struct RejectRow {
  // Names the row in failure messages.
  const char* what;
  std::string_view bytes;
  // How many bytes must go, which is not always the whole row: of ESC [ 1 followed by 0x03 only 3
  // are dropped, so the control byte remains to be decoded as Ctrl+C. Of the overlong slash only
  // the lead byte goes in this step.
  size_t length;
};

// clang-format off
constexpr RejectRow kRejects[] = {
  {"€ (not in CP850)",            "\xe2\x82\xac",      3},
  {"emoji",                       "\xf0\x9f\x98\x80",  4},
  {"↑ typed as a character",      "\xe2\x86\x91",      3},
  {"stray continuation byte",     "\x80",              1},
  {"overlong slash",              "\xc0\xaf",          1},
  {"invalid lead byte",           "\xff",              1},
  {"focus-in report",             "\x1b[I",            3},
  {"SGR mouse report",            "\x1b[<0;10;5M",    10},
  {"X10 mouse report",            "\x1b[M !!",         6},
  {"unknown tilde key",           "\x1b[99~",          5},
  {"CSI with an intermediate",    "\x1b[1 q",          5},
  {"unknown SS3 final",           "\x1bOz",            3},
  {"Linux console unknown",       "\x1b[[Z",           4},
  {"CSI broken by a control",     "\x1b[1\x03",        3},
};
// clang-format on

TEST(KeyDecoder, WhatIsNoKeyIsDroppedWhole) {
  for (const RejectRow& row : kRejects) {
    // More bytes may come, yet these are already hopeless, so the decoder must reject them now and
    // not wait.
    const DecodedKey d = DecodeKey(row.bytes, true);
    EXPECT_EQ(d.verdict, Verdict::kReject) << row.what << ": " << Shown(row.bytes);
    // The X10 mouse report shows why the count matters: its three bytes after the M are data, and
    // stopping at the M would type them as characters.
    EXPECT_EQ(d.length, row.length) << row.what << ": " << Shown(row.bytes);
  }
}

// The terminal's answers to the questions of the start are never keys, whenever they come.
TEST(KeyDecoder, TheTerminalsAnswersAreRepliesNotKeys) {
  using pc::host::Reply;
  // One answer of the terminal and what must be read from it.
  struct Row {
    const char* what;
    std::string_view bytes;
    Reply reply;
    // The style number in the answer, 0 when the digit is missing, and -1 for replies that report
    // no valid style. A 9 is out of range, so that answer counts as another string and not as a
    // style.
    int cursor_style;
    // Covers the answer alone: in the row where an x follows in the same read, 10 of the 11 bytes
    // are taken and the x is left as a key.
    size_t length;
  };
  // clang-format off
  constexpr Row kRows[] = {
    {"xterm: blinking block",           "\x1bP1$r1 q\x1b\\",       Reply::kCursorStyle, 1, 10},
    {"xterm: steady bar",               "\x1bP1$r6 q\x1b\\",       Reply::kCursorStyle, 6, 10},
    {"the default style",               "\x1bP1$r0 q\x1b\\",       Reply::kCursorStyle, 0, 10},
    {"no number: the default",          "\x1bP1$r q\x1b\\",        Reply::kCursorStyle, 0, 9},
    {"old xterm's 0 for a valid one",   "\x1bP0$r2 q\x1b\\",       Reply::kCursorStyle, 2, 10},
    {"then a key in the same read",     "\x1bP1$r4 q\x1b\\x",      Reply::kCursorStyle, 4, 10},
    {"refused request",                 "\x1bP0$r\x1b\\",          Reply::kOtherString, -1, 7},
    {"a style out of range",            "\x1bP1$r9 q\x1b\\",       Reply::kOtherString, -1, 10},
    {"another setting",                 "\x1bP1$r0;1m\x1b\\",      Reply::kOtherString, -1, 11},
    {"an empty string",                 "\x1bP\x1b\\",             Reply::kOtherString, -1, 4},
    {"xterm's DA1",                     "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", Reply::kDeviceAttributes, -1, 35},
    {"VTE's DA1",                       "\x1b[?65;1;9c",            Reply::kDeviceAttributes, -1, 10},
    {"rxvt's DA1, then an arrow",       "\x1b[?1;2c\x1b[A",         Reply::kDeviceAttributes, -1, 7},
    {"DECRPM: metaSendsEscape reset",   "\x1b[?1036;2$y",          Reply::kModeState, -1, 11},
    {"DECRPM: set, then a key",         "\x1b[?1036;1$yx",         Reply::kModeState, -1, 11},
    {"DECRPM: a mode unknown",          "\x1b[?1036;0$y",          Reply::kModeState, -1, 11},
  };
  // clang-format on
  for (const Row& row : kRows) {
    // A finished answer must come out the same either way, since its end is marked in the bytes
    // and does not depend on a wait.
    for (const bool more_may_come : {true, false}) {
      const DecodedKey d = DecodeKey(row.bytes, more_may_come);
      EXPECT_EQ(d.verdict, Verdict::kReply) << row.what << ": " << Shown(row.bytes);
      EXPECT_EQ(d.reply, row.reply) << row.what << ": " << Shown(row.bytes);
      EXPECT_EQ(d.cursor_style, row.cursor_style) << row.what << ": " << Shown(row.bytes);
      EXPECT_EQ(d.length, row.length) << row.what << ": " << Shown(row.bytes);
    }
  }
}

// The answer has the form ESC [ ? mode ; state $ y, so 1036;2 must give mode 1036 and state 2.
// Mode 25 shows that the number is read from the bytes and not assumed.
TEST(KeyDecoder, ADecrpmAnswerTellsTheModeAndItsState) {
  struct Row {
    std::string_view bytes;
    int mode;
    int state;
  };
  constexpr Row kRows[] = {
      {"\x1b[?1036;2$y", 1036, 2},
      {"\x1b[?1036;1$y", 1036, 1},
      {"\x1b[?1036;4$y", 1036, 4},
      {"\x1b[?25;1$y", 25, 1},
  };
  // The rows are complete answers, so they are decoded as if nothing more could come.
  for (const Row& row : kRows) {
    const DecodedKey d = DecodeKey(row.bytes, false);
    EXPECT_EQ(d.mode, row.mode) << Shown(row.bytes);
    EXPECT_EQ(d.mode_state, row.state) << Shown(row.bytes);
  }
  // Cut short it waits; a state past 4 or a missing one is no answer, and is dropped whole.
  EXPECT_EQ(DecodeKey("\x1b[?1036;2$", true).verdict, Verdict::kNeedMore);
  // The third one has a valid mode and state but ends in z instead of y, so the final byte has to
  // be checked as well.
  for (const std::string_view bytes : {"\x1b[?1036;7$y", "\x1b[?1036$y", "\x1b[?1036;2$z"}) {
    const DecodedKey d = DecodeKey(bytes, false);
    EXPECT_EQ(d.verdict, Verdict::kReject) << Shown(bytes);
    // If less were taken, the remaining digits and the final letter would be typed into the
    // program.
    EXPECT_EQ(d.length, bytes.size()) << Shown(bytes);
  }
}

TEST(KeyDecoder, AStringBrokenOffOrEndlessIsDroppedAndWhatFollowsIsDecoded) {
  // An ESC inside a string may be the first half of its terminator, ESC backslash. Here a '['
  // follows it, so the string ends unfinished after ESC P 1 $ r, 5 bytes, and the arrow behind it
  // is not lost.
  const DecodedKey broken = DecodeKey("\x1bP1$r\x1b[A", true);
  EXPECT_EQ(broken.verdict, Verdict::kReject);
  EXPECT_EQ(broken.length, 5u) << "the ESC starts the arrow";
  // 202 bytes with no terminator. A decoder that kept asking for more would let such a string
  // swallow the keyboard for good, so it has to give up even though more may come.
  const std::string flood = "\x1bP" + std::string(200, 'q');
  const DecodedKey endless = DecodeKey(flood, true);
  EXPECT_EQ(endless.verdict, Verdict::kReject);
  // The whole flood goes at once, so none of the q's is typed.
  EXPECT_EQ(endless.length, flood.size());
}

// What follows may be another sequence, a plain character or a control code, and must be left for
// the next call in each case.
TEST(KeyDecoder, AKeyFollowedByOthersTakesOnlyItsOwnBytes) {
  struct Row {
    std::string_view bytes;
    size_t length;
    uint16_t word;
  };
  // ESC ESC x is the row to watch: the two ESCs are one key of 2 bytes, and the x is not joined to
  // the second one as Alt+X.
  constexpr Row kRows[] = {
      {"\x1b[A\x1b[B", 3, 0x4800},  // two arrows in one read
      {"ab", 1, 0x1E61},           {"\xc3\xb1x", 2, 0x00A4},
      {"\x1b\x1bx", 2, 0x011B},  // ESC ESC, then an x of its own
      {"\x1b[19;3~\r", 7, 0x6F00},
  };
  for (const Row& row : kRows) {
    const DecodedKey d = DecodeKey(row.bytes, true);
    EXPECT_EQ(d.verdict, Verdict::kKey) << Shown(row.bytes);
    EXPECT_EQ(d.length, row.length) << Shown(row.bytes);
    EXPECT_EQ(d.word, row.word) << Shown(row.bytes) << " gave " << KeyName(d.word) << ", expected "
                                << KeyName(row.word);
  }
}

// 100 digits and no final byte: a parameter list this long belongs to no key, so waiting for its
// end would hold up the keys typed after it.
TEST(KeyDecoder, AnEndlessSequenceIsDroppedInsteadOfAwaited) {
  const std::string flood = "\x1b[" + std::string(100, '1');
  const DecodedKey d = DecodeKey(flood, true);
  EXPECT_EQ(d.verdict, Verdict::kReject);
  // More than the ESC [ must go; the exact point where the decoder gives up is left open.
  EXPECT_GT(d.length, 2u);
}

// The modifier digits of "ESC O" run on as long as the parameters of "ESC [" do: they are
// dropped, not awaited, once no key could be that long.
TEST(KeyDecoder, AnEndlessModifierAfterEscOIsDroppedInsteadOfAwaited) {
  // The second flood has the extra ESC of an Alt key in front, so the limit must hold on that path
  // too.
  const std::string floods[] = {"\x1bO" + std::string(100, '3'),
                                "\x1b\x1bO" + std::string(100, '3')};
  for (const std::string& flood : floods) {
    const DecodedKey d = DecodeKey(flood, true);
    // The first four bytes identify the flood; the other digits would only bury the message.
    EXPECT_EQ(d.verdict, Verdict::kReject) << Shown(flood.substr(0, 4));
    EXPECT_GT(d.length, 2u) << Shown(flood.substr(0, 4));
  }
}

}  // namespace

namespace {

// Whatever bytes come, the decoder either waits for more (only while more may come) or takes
// at least one byte and no more than it was given: the keyboard thread can never stall on them.
TEST(KeyDecoder, AnyBytesAreDecidedAndConsumed) {
  // Bytes picked for what they do in sequences: introducers, digits, separators, finals and halves
  // of a string's terminator. C3 B1 makes a whole ñ, E2 80 begins a three-byte character, and FF
  // can appear nowhere in UTF-8.
  constexpr char kAlphabet[] = {0x1B,
                                '[',
                                'O',
                                '1',
                                '2',
                                ';',
                                '~',
                                'A',
                                'P',
                                '$',
                                '\\',
                                '?',
                                'c',
                                static_cast<char>(0xC3),
                                static_cast<char>(0xB1),
                                static_cast<char>(0xE2),
                                static_cast<char>(0x80),
                                static_cast<char>(0xFF),
                                0x00,
                                'a',
                                '\r'};
  // The array is a list of chars and not a string literal, so its size is exactly the number of
  // entries, 21, with the NUL among them as a real entry.
  constexpr size_t n = sizeof kAlphabet;
  std::string bytes;
  // Four bytes are the practical limit: 21 + 441 + 9261 + 194481 strings make 204204, each decoded
  // twice, and a fifth byte would multiply that by about 21.
  for (size_t length = 1; length <= 4; ++length) {
    size_t combinations = 1;
    // The number of strings of this length, n to the power of length.
    for (size_t i = 0; i < length; ++i) combinations *= n;
    for (size_t k = 0; k < combinations; ++k) {
      bytes.clear();
      // Reads k as a number in base n, lowest digit first, each digit choosing one byte. With
      // length 2, k = 21 has the digits 0 and 1 and gives ESC [. Counting k through its range
      // therefore yields each string once.
      for (size_t i = 0, rest = k; i < length; ++i, rest /= n) bytes += kAlphabet[rest % n];
      for (const bool more_may_come : {true, false}) {
        const DecodedKey d = DecodeKey(bytes, more_may_come);
        if (d.verdict == Verdict::kNeedMore) {
          // Asking for more when nothing more will come would leave the bytes in the buffer for
          // ever.
          ASSERT_TRUE(more_may_come) << Shown(bytes);
          // A request to wait takes no bytes, so its length is not held to the bounds below.
          continue;
        }
        // A decision that took no bytes would be made again on the same input without end. ASSERT
        // ends the test at the first such string, where EXPECT could print thousands of messages.
        ASSERT_GE(d.length, 1u) << Shown(bytes);
        // A larger length would make the caller remove bytes it never received.
        ASSERT_LE(d.length, bytes.size()) << Shown(bytes);
      }
    }
  }
}

}  // namespace
