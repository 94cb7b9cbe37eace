#include "pc/host/terminal_replies.h"

#include <atomic>

#include "pc/host/display.h"

namespace pc::host::terminal_replies {
namespace {

constexpr int kAwaited = -1;  // no style yet, DA1 not answered
constexpr int kNoStyle = -2;  // DA1 answered first: the terminal keeps its shape to itself

// The style, kAwaited or kNoStyle. Written by the keyboard thread, read by the display thread
// and by a signal handler giving the terminal back.
std::atomic<int> answer{kAwaited};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

void Reset() { answer.store(kAwaited); }

void Take(const DecodedKey& reply) {
  if (answer.load() != kAwaited) return;  // later answers change nothing
  if (reply.reply == Reply::kCursorStyle) {
    answer.store(reply.cursor_style);
    display::RequestFrame();  // the cursor gets the program's shape now
  } else if (reply.reply == Reply::kDeviceAttributes) {
    answer.store(kNoStyle);
  }
}

int CursorStyle() {
  const int a = answer.load();
  return a >= 0 ? a : -1;
}

TerminalFeatures ForFrame(TerminalFeatures features) {
  if (features.cursor_shapes == CursorShapes::kDecscusr && CursorStyle() < 0)
    features.cursor_shapes = CursorShapes::kNone;
  return features;
}

size_t CursorStyleGiveBack(char (&out)[kLongestGiveBack]) {
  const int style = CursorStyle();
  if (style < 0) return 0;
  const char sequence[] = {'\x1b', '[', static_cast<char>('0' + style), ' ', 'q'};
  for (size_t i = 0; i < sizeof sequence; ++i) out[i] = sequence[i];
  return sizeof sequence;
}

}  // namespace pc::host::terminal_replies
