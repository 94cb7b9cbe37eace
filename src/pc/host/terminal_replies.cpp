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

constexpr int kMetaSendsEscape = 1036;
// DECRPM's state of metaSendsEscape before the program set it; -1 while none has come.
std::atomic<int> meta_state{-1};

size_t Copy(const char* text, char (&out)[kLongestGiveBack]) {
  size_t n = 0;
  while (text[n] != '\0' && n < kLongestGiveBack) {
    out[n] = text[n];
    ++n;
  }
  return n;
}

}  // namespace

void Reset() {
  answer.store(kAwaited);
  meta_state.store(-1);
}

void Take(const DecodedKey& reply) {
  if (reply.reply == Reply::kModeState) {
    // The first answer is the state the terminal had: later ones would tell the program's own.
    int unanswered = -1;
    if (reply.mode == kMetaSendsEscape)
      meta_state.compare_exchange_strong(unanswered, reply.mode_state);
    return;
  }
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

size_t MetaSendsEscapeGiveBack(char (&out)[kLongestGiveBack]) {
  switch (meta_state.load()) {
    case 1: return Copy("\x1b[?1036h", out);
    case 0:                                    // a mode the terminal does not know
    case 3:                                    // set for good
    case 4: return 0;                          // reset for good
    default: return Copy("\x1b[?1036l", out);  // reset, or no answer: the usual default
  }
}

}  // namespace pc::host::terminal_replies
