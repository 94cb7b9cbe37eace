#pragma once
// The busy spinner: a dial in a small box whose hand the timer tick turns one step a tick while
// a phase of the scrutiny runs in the foreground.
#include <cstdint>

#include "screen/video.h"

namespace scrutiny {

// Draws the dial's 9 x 5 box at origin + (column, row) with its centre dot, works out where the
// eight hands go, and arms the dial at step 0.
void StartSpinner(uint8_t column, uint8_t row, screen::AttributePair attributes, uint8_t page);
// Disarms the dial: the hand last drawn stays until the caller restores the area beneath.
void StopSpinner();
// One tick: erases the previous hand, draws the current one, advances the step.
void SpinnerTick();
bool SpinnerActive();

// The application's tick routine: turns the spinner and nothing else.
void TickCallback();

void ResetSpinner();

}  // namespace scrutiny
