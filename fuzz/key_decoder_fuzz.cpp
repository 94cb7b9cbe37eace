// The bytes a terminal sends, any of them, in any order, cut anywhere: the decoder always decides
// within a bounded number of bytes, takes at least one byte for every decision, never takes more
// than it was given, and once the ESC wait is over never asks for more. A reader that follows its
// answers therefore always gets through its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "pc/host/key_decoder.h"

namespace {

// The longest key a terminal sends is far shorter; anything longer must have been decided.
constexpr size_t kLongestUndecided = 64;

void Fail(const char* what) {
  std::fprintf(stderr, "key decoder: %s\n", what);
  std::abort();
}

void CheckDecision(const pc::host::DecodedKey& d, size_t available) {
  if (d.length == 0 || d.length > available)
    Fail("a decision took no bytes or more than there were");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using pc::host::Verdict;
  if (size == 0) return 0;
  // The first byte's low bit: read as under a multiplexer, with the Alt keys' 8-bit meta forms.
  const auto meta =
      (data[0] & 1) != 0 ? pc::host::MetaForms::kAltWhenAlone : pc::host::MetaForms::kCharacters;
  std::string_view pending(reinterpret_cast<const char*>(data) + 1, size - 1);
  // As the keyboard reader does: decode while bytes may still come; when the decoder asks for
  // more, the ESC wait ends with nothing new and the bytes are decided for good.
  while (!pending.empty()) {
    pc::host::DecodedKey d = pc::host::DecodeKey(pending, true, meta);
    if (d.verdict == Verdict::kNeedMore) {
      if (pending.size() > kLongestUndecided) Fail("more bytes asked for past any key's length");
      d = pc::host::DecodeKey(pending, false, meta);
      if (d.verdict == Verdict::kNeedMore) Fail("more bytes asked for after the wait was over");
    }
    CheckDecision(d, pending.size());
    if (d.verdict == Verdict::kKey && d.word == 0) Fail("a key decoded as the empty key word");
    pending.remove_prefix(d.length);
  }
  // The whole input as one arrival: every byte is decided, and no more than there were.
  const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
  const pc::host::DecodedArrival arrival = pc::host::DecodeArrival(all, false, meta);
  if (arrival.used != all.size()) Fail("an arrival left bytes undecided after the wait was over");
  return 0;
}
