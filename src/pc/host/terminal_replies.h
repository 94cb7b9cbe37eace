#pragma once
// What the terminal answers about itself. At start the host asks for the cursor's style (DECRQSS
// of DECSCUSR) and then for the device attributes (DA1), which every terminal answers, without
// waiting: answers arrive among the keys and the key decoder hands them here. A style that comes
// before the DA1 answer is the terminal's own, given back at the end; until one has come the
// cursor's shape is not touched, and once DA1 has come without one, it never is.
#include <cstddef>

#include "pc/host/key_decoder.h"
#include "pc/host/renderer.h"

namespace pc::host::terminal_replies {

// The questions, written right after the terminal is taken.
inline constexpr char kQuestions[] = "\x1bP$q q\x1b\\\x1b[c";

// Starts a new run: nothing answered yet.
void Reset();

// Takes an answer of the decoder (Verdict::kReply).
void Take(const DecodedKey& reply);

// The terminal's own cursor style, 0-6; -1 while none is known. Async-signal-safe.
int CursorStyle();

// The features a frame may use now: DECSCUSR only once the terminal's own style is known.
TerminalFeatures ForFrame(TerminalFeatures features);

// The sequence that gives the terminal its own cursor style back, written into `out` with no
// allocation (for a signal handler); its length, 0 when no style is known.
inline constexpr size_t kLongestGiveBack = 8;
size_t CursorStyleGiveBack(char (&out)[kLongestGiveBack]);

}  // namespace pc::host::terminal_replies
