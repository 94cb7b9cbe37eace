#pragma once
// Start-up and shut-down of the program.
#include <cstdint>

namespace app {

// The program's entry: prepares the screen and the interrupts, posts EV_START to the main
// controller and runs the dispatcher, which never returns. The program ends inside a handler.
[[noreturn]] void Start();

// The one way out: the closing effect, a clean screen, the cursor shape found at start-up, the
// timer vector given back, and the process terminated: with status 1 once the run has failed
// (MarkRunFailed), else 0. Does not return.
[[noreturn]] void Shutdown();

// The run has failed (no mismatch table, a defective combination, a count that failed): the
// program goes on to its end as before, and that end tells the caller with exit status 1.
void MarkRunFailed();
constexpr uint8_t kExitRunFailed = 1;

// One step of the closing effect: the black rectangle for width w (1 to 80).
struct ExitEffectStep {
  uint8_t left;
  uint8_t top;
  uint8_t width;
  uint8_t height;
};
ExitEffectStep ExitEffectGeometry(uint8_t width);

void ResetStartup();

}  // namespace app
