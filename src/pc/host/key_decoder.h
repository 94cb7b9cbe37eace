#pragma once
// The terminal's keyboard bytes turned into BIOS key words: a pure function over the bytes that
// have arrived, so that every terminal's sequences can be tested as tables.
#include <cstddef>
#include <cstdint>
#include <string_view>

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
};

struct DecodedKey {
  Verdict verdict = Verdict::kReject;
  size_t length = 0;
  uint16_t word = 0;
  Reply reply = Reply::kNone;
  int cursor_style = -1;  // DECSCUSR's number, 0-6
};

// Decodes the key at the start of the bytes. `more_may_come` is true while the ESC wait runs:
// a lone ESC, or the start of a sequence, then asks for more; once the wait is over a lone ESC is
// the ESC key and a sequence cut short is dropped. A device control string (ESC P ... ESC \) and a
// DA1 answer (ESC [ ? ... c) are replies, whenever they come.
// Pre: bytes is not empty.
DecodedKey DecodeKey(std::string_view bytes, bool more_may_come);

}  // namespace pc::host
