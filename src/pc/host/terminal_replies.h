#pragma once
// What the terminal answers about itself. At start the host asks for the cursor's style (DECRQSS
// of DECSCUSR) and then for the device attributes (DA1), which every terminal answers, without
// waiting: answers arrive among the keys and the key decoder hands them here. A style that comes
// before the DA1 answer is the terminal's own, given back at the end; until one has come the
// cursor's shape is not touched, and once DA1 has come without one, it never is. A terminal whose
// TERM is not xterm's is also asked for the state of metaSendsEscape (DECRQM), which the program
// switches on: the answer says how to set it back.
#include <cstddef>

#include "pc/host/key_decoder.h"
#include "pc/host/renderer.h"

namespace pc::host::terminal_replies {

// The questions, written right after the terminal is taken: the cursor's style, then the
// device attributes, whose answer ends the answers.
inline constexpr char kQuestions[] = "\x1bP$q q\x1b\\\x1b[c";
// The state of metaSendsEscape, asked before the program switches it on.
inline constexpr char kMetaQuestion[] = "\x1b[?1036$p";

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
inline constexpr size_t kLongestGiveBack = 12;
size_t CursorStyleGiveBack(char (&out)[kLongestGiveBack]);

// The sequence that sets metaSendsEscape back as the terminal said it was (reset, unless it said
// set; nothing for a mode it does not know or cannot change), written into `out` with no
// allocation. Async-signal-safe.
size_t MetaSendsEscapeGiveBack(char (&out)[kLongestGiveBack]);

}  // namespace pc::host::terminal_replies
