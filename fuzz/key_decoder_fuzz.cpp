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
  std::string_view pending(reinterpret_cast<const char*>(data), size);
  // As the keyboard reader does: decode while bytes may still come; when the decoder asks for
  // more, the ESC wait ends with nothing new and the bytes are decided for good.
  while (!pending.empty()) {
    pc::host::DecodedKey d = pc::host::DecodeKey(pending, true);
    if (d.verdict == Verdict::kNeedMore) {
      if (pending.size() > kLongestUndecided) Fail("more bytes asked for past any key's length");
      d = pc::host::DecodeKey(pending, false);
      if (d.verdict == Verdict::kNeedMore) Fail("more bytes asked for after the wait was over");
    }
    CheckDecision(d, pending.size());
    if (d.verdict == Verdict::kKey && d.word == 0) Fail("a key decoded as the empty key word");
    pending.remove_prefix(d.length);
  }
  return 0;
}
