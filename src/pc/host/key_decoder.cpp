#include "pc/host/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "pc/bios_keys.h"
#include "pc/text/cp850.h"
#include "pc/text/utf8.h"

namespace pc::host {
namespace {

constexpr char kEsc = 0x1B;
// A sequence longer than any key's is garbage: dropped rather than waited on for ever.
constexpr size_t kLongestSequence = 32;
// The same for a device control string: the terminal's answers are far shorter.
constexpr size_t kLongestString = 64;

DecodedKey Accept(size_t length, uint16_t word) { return {Verdict::kKey, length, word}; }
DecodedKey Reject(size_t length) { return {Verdict::kReject, length, 0}; }
DecodedKey NeedMore() { return {Verdict::kNeedMore, 0, 0}; }
DecodedKey Answer(size_t length, Reply reply, int cursor_style = -1) {
  return {Verdict::kReply, length, 0, reply, cursor_style};
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
Modifiers ModifiersOfParameter(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 2) != 0 || (bits & 8) != 0, (bits & 4) != 0};
}

// clang-format off
// Ref: xterm ctlseqs "PC-Style Function Keys" and "VT220-Style Function Keys"; rxvt and the Linux
// console number the same keys, and send Shift+F3 ... Shift+F10 as F13 ... F20.
struct TildeKey {
  int number;
  Key key;
  bool shifted;
};
constexpr TildeKey kTildeKeys[] = {
  {1,  Key::kHome,   false}, {2,  Key::kInsert,   false}, {3,  Key::kDelete, false},
  {4,  Key::kEnd,    false}, {5,  Key::kPageUp,   false}, {6,  Key::kPageDown, false},
  {7,  Key::kHome,   false}, {8,  Key::kEnd,      false},
  {11, Key::kF1,     false}, {12, Key::kF2,       false}, {13, Key::kF3,     false},
  {14, Key::kF4,     false}, {15, Key::kF5,       false}, {17, Key::kF6,     false},
  {18, Key::kF7,     false}, {19, Key::kF8,       false}, {20, Key::kF9,     false},
  {21, Key::kF10,    false}, {23, Key::kF11,      false}, {24, Key::kF12,    false},
  {25, Key::kF3,     true},  {26, Key::kF4,       true},  {28, Key::kF5,     true},
  {29, Key::kF6,     true},  {31, Key::kF7,       true},  {32, Key::kF8,     true},
  {33, Key::kF9,     true},  {34, Key::kF10,      true},
};

// Ref: xterm ctlseqs, the final bytes of cursor keys and of F1-F4 in CSI and SS3 form; rxvt's
// lower-case finals (Shift in CSI, Ctrl in SS3).
struct LetterKey {
  char final_byte;
  Key key;
};
constexpr LetterKey kLetterKeys[] = {
  {'A', Key::kUp},   {'B', Key::kDown}, {'C', Key::kRight}, {'D', Key::kLeft},
  {'H', Key::kHome}, {'F', Key::kEnd},
  {'P', Key::kF1},   {'Q', Key::kF2},   {'R', Key::kF3},    {'S', Key::kF4},
  {'a', Key::kUp},   {'b', Key::kDown}, {'c', Key::kRight}, {'d', Key::kLeft},
};
// clang-format on

std::optional<Key> LetterKeyOf(char final_byte) {
  for (const LetterKey& k : kLetterKeys)
    if (k.final_byte == final_byte) return k.key;
  return std::nullopt;
}

bool IsLowerCaseFinal(char c) { return c >= 'a' && c <= 'd'; }

// A CSI's parameters: numbers separated by ';'. Nothing for a private marker or another byte.
struct Parameters {
  std::array<int, 4> values{};
  size_t count = 0;
  int Get(size_t i, int fallback) const { return i < count ? values[i] : fallback; }
};

std::optional<Parameters> ParseParameters(std::string_view text) {
  Parameters p;
  if (text.empty()) return p;
  int value = 0;
  bool digits = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      if (value < 10000) value = value * 10 + (c - '0');
      digits = true;
    } else if (c == ';') {
      if (p.count == p.values.size()) return std::nullopt;
      p.values[p.count++] = digits ? value : 1;
      value = 0;
      digits = false;
    } else {
      return std::nullopt;
    }
  }
  if (p.count == p.values.size()) return std::nullopt;
  p.values[p.count++] = digits ? value : 1;
  return p;
}

// rxvt puts the modifiers in the final byte of its numbered keys.
Modifiers ModifiersOfTildeFinal(char final_byte) {
  switch (final_byte) {
    case '$': return {true, false, false};
    case '^': return {false, false, true};
    case '@': return {true, false, true};
    default: return {};
  }
}

std::optional<uint16_t> WordOfTilde(const Parameters& p, char final_byte, bool alt) {
  const int number = p.Get(0, 0);
  for (const TildeKey& k : kTildeKeys) {
    if (k.number != number) continue;
    Modifiers m = ModifiersOfParameter(p.Get(1, 1));
    const Modifiers from_final = ModifiersOfTildeFinal(final_byte);
    m.shift = m.shift || from_final.shift || k.shifted;
    m.ctrl = m.ctrl || from_final.ctrl;
    m.alt = m.alt || alt;
    return WordOfKey(k.key, m);
  }
  return std::nullopt;
}

std::optional<uint16_t> WordOfLetter(char final_byte, int modifier_parameter, bool alt,
                                     bool lower_case_means_ctrl) {
  const std::optional<Key> key = LetterKeyOf(final_byte);
  if (!key) return std::nullopt;
  Modifiers m = ModifiersOfParameter(modifier_parameter);
  if (IsLowerCaseFinal(final_byte)) (lower_case_means_ctrl ? m.ctrl : m.shift) = true;
  m.alt = m.alt || alt;
  return WordOfKey(*key, m);
}

// What a CSI sequence (after "ESC [") means.
std::optional<uint16_t> WordOfCsi(std::string_view parameters, char final_byte, bool alt) {
  const std::optional<Parameters> p = ParseParameters(parameters);
  if (!p) return std::nullopt;
  switch (final_byte) {
    case '~':
    case '$':
    case '^':
    case '@': return WordOfTilde(*p, final_byte, alt);
    case 'Z': return kShiftTabWord;
    default: return WordOfLetter(final_byte, p->Get(1, 1), alt, false);
  }
}

// The body of a DECRPM answer about a private mode, "1036;2" (after "ESC [ ?", before "$ y").
// Ref: xterm ctlseqs, DECRQM and DECRPM.
DecodedKey ModeStateAnswer(std::string_view body, size_t length) {
  DecodedKey d = Answer(length, Reply::kModeState);
  const std::optional<Parameters> p = ParseParameters(body);
  if (!p || p->count != 2 || p->Get(1, -1) > 4) return Reject(length);
  d.mode = p->Get(0, 0);
  d.mode_state = p->Get(1, -1);
  return d;
}

bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(char c) { return c >= 0x20 && c <= 0x2F && c != '$'; }
// rxvt ends its Shift-modified keys with '$', which is an intermediate byte elsewhere: in what a
// keyboard sends it is always the end.
bool IsFinalByte(char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }

// "ESC [" and what follows; `start` is the index of the byte after '['.
DecodedKey DecodeCsi(std::string_view bytes, size_t start, bool more_may_come, bool alt) {
  if (start >= bytes.size())
    return more_may_come ? NeedMore() : Accept(start, AltWordOfPrintable('['));
  // The Linux console's F1-F5: ESC [ [ A ... ESC [ [ E.
  if (bytes[start] == '[') {
    if (start + 1 >= bytes.size()) return more_may_come ? NeedMore() : Reject(start + 1);
    const char c = bytes[start + 1];
    if (c >= 'A' && c <= 'E') {
      const Modifiers m{false, alt, false};
      return Accept(start + 2,
                    WordOfKey(static_cast<Key>(static_cast<int>(Key::kF1) + (c - 'A')), m));
    }
    return Reject(start + 2);
  }
  // A mouse report in the old X10 form (left on by another program): three raw bytes follow.
  if (bytes[start] == 'M') {
    if (start + 4 > bytes.size()) return more_may_come ? NeedMore() : Reject(bytes.size());
    return Reject(start + 4);
  }
  // A private sequence is the terminal's answer (DA1 lists many attributes), not a key.
  const size_t longest = bytes[start] == '?' ? kLongestString : kLongestSequence;
  size_t i = start;
  while (i < bytes.size() && IsParameterByte(bytes[i])) ++i;
  const size_t parameters_end = i;
  while (i < bytes.size() && IsIntermediateByte(bytes[i])) ++i;
  if (i >= longest) return Reject(i);
  if (i >= bytes.size()) return more_may_come ? NeedMore() : Reject(i);
  if (!IsFinalByte(bytes[i])) return Reject(i);  // broken off: drop what came before
  if (bytes[start] == '?' && bytes[i] == 'c') return Answer(i + 1, Reply::kDeviceAttributes);
  // DECRPM ends in "$ y": here the '$' is an intermediate byte, not rxvt's final.
  if (bytes[start] == '?' && bytes[i] == '$' && i == parameters_end) {
    if (i + 1 >= bytes.size()) return more_may_come ? NeedMore() : Reject(i + 1);
    if (bytes[i + 1] != 'y') return Reject(i + 2);
    return ModeStateAnswer(bytes.substr(start + 1, parameters_end - start - 1), i + 2);
  }
  const bool has_intermediates = i != parameters_end;
  const std::optional<uint16_t> word =
      has_intermediates ? std::nullopt
                        : WordOfCsi(bytes.substr(start, parameters_end - start), bytes[i], alt);
  if (!word) return Reject(i + 1);
  return Accept(i + 1, *word);
}

// "ESC O" and what follows: the application-mode cursor keys and F1-F4, with an optional
// modifier before the final byte (Konsole's older form, ESC O 2 P).
DecodedKey DecodeSs3(std::string_view bytes, size_t start, bool more_may_come, bool alt) {
  if (start >= bytes.size())
    return more_may_come ? NeedMore() : Accept(start, AltWordOfPrintable('O'));
  // The modifier is the last number before the final byte ("ESC O 2 P", "ESC O 1 ; 2 P").
  size_t i = start;
  int modifier = 1;
  int number = 0;
  while (i < bytes.size() && i < kLongestSequence &&
         ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
    if (bytes[i] == ';') {
      number = 0;
    } else {
      number = std::min(number * 10 + (bytes[i] - '0'), 100);
      modifier = number;
    }
    ++i;
  }
  if (i >= kLongestSequence) return Reject(i);
  if (i >= bytes.size()) return more_may_come ? NeedMore() : Reject(i);
  const char final_byte = bytes[i];
  if (final_byte == 'M') return Accept(i + 1, alt ? kAltEnterWord : kEnterWord);  // keypad Enter
  const std::optional<uint16_t> word = WordOfLetter(final_byte, modifier, alt, true);
  if (!word) return Reject(i + 1);
  return Accept(i + 1, *word);
}

// ESC and a printable character: Alt with that key; ESC and a digit: a function key.
uint16_t WordAfterEscape(char c) {
  if (c >= '1' && c <= '9') return WordOfKey(static_cast<Key>(c - '1'), {});
  if (c == '0') return WordOfKey(Key::kF10, {});
  return AltWordOfPrintable(c);
}

// clang-format off
// Ref: the 8-bit meta convention of xterm's eightBitInput, which GNU screen and tmux pass on: Alt
// sets the high bit of the key's ASCII code ('0' 30h is B0h "°", 'd' 64h is E4h "ä").
struct MetaForm {
  char32_t code_point;
  char key;  // the key typed with Alt
};
constexpr MetaForm kMetaForms[] = {
  {0x00B0, '0'}, {0x00B1, '1'}, {0x00B2, '2'}, {0x00B3, '3'}, {0x00B4, '4'},
  {0x00B5, '5'}, {0x00B6, '6'}, {0x00B7, '7'}, {0x00B8, '8'}, {0x00B9, '9'},
  {0x00E4, 'd'}, {0x00C4, 'D'},
};
// clang-format on

std::optional<char> KeyOfMetaForm(char32_t code_point) {
  for (const MetaForm& m : kMetaForms)
    if (m.code_point == code_point) return m.key;
  return std::nullopt;
}

// A UTF-8 character, given as its CP850 byte (scan code 0, as for a character typed with Alt and
// the keypad). Characters that CP850 lacks are dropped, and so are the CP850 glyphs of control
// bytes (a typed arrow symbol must not become Ctrl+X).
DecodedKey DecodeUtf8(std::string_view bytes, size_t start, bool more_may_come,
                      MetaForms meta = MetaForms::kCharacters) {
  const utf8::Decoded d = utf8::Decode(bytes.substr(start));
  if (d.length == 0) {
    if (d.incomplete && more_may_come) return NeedMore();
    return Reject(d.incomplete ? bytes.size() : start + 1);
  }
  const bool alone = start == 0 && d.length == bytes.size();
  if (meta == MetaForms::kAltWhenAlone && alone) {
    if (const std::optional<char> key = KeyOfMetaForm(d.code_point))
      return Accept(d.length, WordAfterEscape(*key));
  }
  const std::optional<uint8_t> byte = cp850::FromUnicode(d.code_point);
  if (!byte || *byte < 0x80) return Reject(start + d.length);
  return Accept(start + d.length, WordOfCharacter(*byte));
}

// The body of a DECRQSS answer about DECSCUSR: "1$r2 q" (xterm numbered valid answers 0 before
// patch 362, so the first number is not looked at). The style's number, or -1.
// Ref: xterm ctlseqs, DECRQSS and DECSCUSR.
int CursorStyleOf(std::string_view body) {
  size_t i = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
  if (body.substr(i, 2) != "$r") return -1;
  i += 2;
  int style = 0;
  const size_t digits = i;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9' && i - digits < 2)
    style = style * 10 + (body[i++] - '0');
  if (body.substr(i) != " q" || style > 6) return -1;
  return style;
}

// "ESC P", a device control string up to its string terminator ESC \. Without more bytes after
// the ESC wait, ESC P is Alt+P.
DecodedKey DecodeDeviceControlString(std::string_view bytes, bool more_may_come) {
  if (bytes.size() == 2) return more_may_come ? NeedMore() : Accept(2, WordAfterEscape('P'));
  const size_t end = bytes.find(kEsc, 2);
  if (end == std::string_view::npos || end + 1 == bytes.size()) {
    if (bytes.size() > kLongestString) return Reject(bytes.size());
    return more_may_come ? NeedMore() : Reject(bytes.size());
  }
  if (bytes[end + 1] != '\\') return Reject(end);  // broken off: the ESC starts what follows
  const int style = CursorStyleOf(bytes.substr(2, end - 2));
  if (style < 0) return Answer(end + 2, Reply::kOtherString);
  return Answer(end + 2, Reply::kCursorStyle, style);
}

DecodedKey DecodeEscape(std::string_view bytes, bool more_may_come) {
  if (bytes.size() == 1) return more_may_come ? NeedMore() : Accept(1, kEscapeWord);
  const auto next = static_cast<uint8_t>(bytes[1]);
  if (next == '[') return DecodeCsi(bytes, 2, more_may_come, false);
  if (next == 'O') return DecodeSs3(bytes, 2, more_may_come, false);
  if (next == 'P') return DecodeDeviceControlString(bytes, more_may_come);
  if (next == 0x1B) {
    // ESC ESC is ESC at once, unless it prefixes a sequence (rxvt's and the Linux console's Alt).
    if (bytes.size() >= 3 && bytes[2] == '[') return DecodeCsi(bytes, 3, more_may_come, true);
    if (bytes.size() >= 3 && bytes[2] == 'O') return DecodeSs3(bytes, 3, more_may_come, true);
    return Accept(2, kEscapeWord);
  }
  if (next >= 0x20 && next < 0x7F) return Accept(2, WordAfterEscape(static_cast<char>(next)));
  if (next == 0x0D) return Accept(2, kAltEnterWord);
  if (next == 0x7F || next == 0x08) return Accept(2, kAltBackspaceWord);
  if (next >= 0x80) return DecodeUtf8(bytes, 1, more_may_come);  // Alt+ñ is ñ
  return Accept(2, WordOfCharacter(next));
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool more_may_come, MetaForms meta) {
  const auto first = static_cast<uint8_t>(bytes[0]);
  if (first == kEsc) return DecodeEscape(bytes, more_may_come);
  if (first < 0x80) return Accept(1, WordOfCharacter(first));
  return DecodeUtf8(bytes, 0, more_may_come, meta);
}

DecodedArrival DecodeArrival(std::string_view bytes, bool more_may_come, MetaForms meta) {
  DecodedArrival arrival;
  while (arrival.used < bytes.size()) {
    // Past the first key the rest is no longer the whole arrival: a meta form there is itself.
    const MetaForms here = arrival.used == 0 ? meta : MetaForms::kCharacters;
    const DecodedKey d = DecodeKey(bytes.substr(arrival.used), more_may_come, here);
    if (d.verdict == Verdict::kNeedMore) break;
    if (d.verdict != Verdict::kReject) arrival.decoded.push_back(d);
    arrival.used += d.length;
  }
  return arrival;
}

}  // namespace pc::host
