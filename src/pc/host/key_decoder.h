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
};

struct DecodedKey {
  Verdict verdict = Verdict::kReject;
  size_t length = 0;
  uint16_t word = 0;
};

// Decodes the key at the start of the bytes. `more_may_come` is true while the ESC wait runs:
// a lone ESC, or the start of a sequence, then asks for more; once the wait is over a lone ESC is
// the ESC key and a sequence cut short is dropped.
// Pre: bytes is not empty.
DecodedKey DecodeKey(std::string_view bytes, bool more_may_come);

}  // namespace pc::host
