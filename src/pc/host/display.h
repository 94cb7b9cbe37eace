#pragma once
// The display adapter on the terminal: a thread that draws the PC's active page when asked, at
// most about 60 frames a second. It reads video memory only through pc::SnapshotVideo and the
// video BIOS's atomic state, so it may run while the program and the timer hook draw.
#include <chrono>

#include "pc/host/renderer.h"

namespace pc::host::display {

inline constexpr auto kFrameInterval = std::chrono::milliseconds(16);

// When the first frame is drawn: at the program's first request, so that the terminal's first
// picture is the program's first screen and not the blank memory before it (at start), or at
// once (the screen taken back after a child program).
enum class FirstFrame { kProgramsOwn, kAtOnce };

// Starts the thread. `monochrome`: the PC has the monochrome adapter (video memory at B000).
void Start(const TerminalFeatures& features, bool monochrome,
           FirstFrame first = FirstFrame::kAtOnce);
// Stops the thread; nothing is drawn after it returns.
void Stop();

// Draws the changes soon (within one frame interval): the program has drawn and waits.
void RequestFrame();
// The same for what the timer tick hook drew; not before the program's own first frame.
void RequestTickFrame();
// Draws everything again at the terminal's present size (after SIGWINCH, SIGCONT).
void RequestRedraw();
// Rings the terminal's bell with the next frame.
void RequestBell();

// What the PC's display shows now.
PcScreen CaptureScreen(bool monochrome);

}  // namespace pc::host::display
