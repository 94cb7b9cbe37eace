#pragma once
// Start-up and shut-down of the program.
#include <cstdint>

namespace app {

// The program's entry: prepares the screen and the interrupts, posts EV_START to the main
// controller and runs the dispatcher, which never returns. The program ends inside a handler.
[[noreturn]] void Start();

// The one way out: the closing effect, a clean screen, the cursor shape found at start-up, the
// timer vector given back, and the process terminated. Does not return.
[[noreturn]] void Shutdown();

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
