#pragma once
// The terminal's keyboard bytes turned into BIOS key words: a pure function over the bytes that
// have arrived, so that every terminal's sequences can be tested as tables.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pc::host {

enum class Verdict : uint8_t {
  kKey,       // the first `length` bytes are one key, `word`
  kNeedMore,  // the bytes are the start of a key: wait for more (or for the ESC wait to end)
  kReject,    // the first `length` bytes are no key (an unknown sequence, a character CP850
              // lacks, bytes that are not UTF-8): drop them
  kReply,     // the first `length` bytes are the terminal's answer to a question, `reply`
};

// The answers the host asks the terminal for at start; they are never keys.
enum class Reply : uint8_t {
  kNone,
  kCursorStyle,       // DECRQSS of DECSCUSR answered with a style, `cursor_style`
  kOtherString,       // any other device control string (a refused request among them)
  kDeviceAttributes,  // DA1: the terminal has answered everything asked before it
  kModeState,         // DECRPM: the state of a private mode, `mode` and `mode_state`
};

struct DecodedKey {
  Verdict verdict = Verdict::kReject;
  size_t length = 0;
  uint16_t word = 0;
  Reply reply = Reply::kNone;
  int cursor_style = -1;  // DECSCUSR's number, 0-6
  int mode = 0;           // DECRPM's private mode (1036 for metaSendsEscape)
  int mode_state = -1;    // DECRPM's state: 0 unknown mode, 1 set, 2 reset, 3/4 set/reset for good
};

// How characters that stand for Alt keys in the 8-bit meta form are read. A multiplexer (GNU
// screen, tmux) cannot pass the request for ESC-prefixed Alt keys to the terminal outside it, and
// passes Alt+0 ... Alt+9 and Alt+D as the key's character with its high bit set: U+00B0 ... U+00B9
// and U+00E4 / U+00C4 ("°" ... "¹", "ä", "Ä"). Under one, such a character arriving alone is that
// Alt key; inside a paste of other characters, and under every other terminal, it is itself.
enum class MetaForms : uint8_t {
  kCharacters,
  kAltWhenAlone,  // a multiplexer: TERM starts with "screen" or "tmux"
};

// Decodes the key at the start of the bytes. `more_may_come` is true while the ESC wait runs:
// a lone ESC, or the start of a sequence, then asks for more; once the wait is over a lone ESC is
// the ESC key and a sequence cut short is dropped. A device control string (ESC P ... ESC \) and a
// DA1 answer (ESC [ ? ... c) and a DECRPM answer (ESC [ ? mode ; state $ y) are replies, whenever
// they come.
// With MetaForms::kAltWhenAlone, a meta form that is all the bytes is its Alt key.
// Pre: bytes is not empty.
DecodedKey DecodeKey(std::string_view bytes, bool more_may_come,
                     MetaForms meta = MetaForms::kCharacters);

// The keys and replies of bytes that arrived together (one read, after what was left of the
// last), decoded from the start while whole ones are there; `used` bytes are consumed (the rest
// waits for more). A meta form is an Alt key only where it is the whole arrival.
struct DecodedArrival {
  std::vector<DecodedKey> decoded;  // keys and replies; what was dropped is left out
  size_t used = 0;
};
DecodedArrival DecodeArrival(std::string_view bytes, bool more_may_come, MetaForms meta);

}  // namespace pc::host
