#pragma once
// The scrutiny run: the test of the combination, then the count, each under its busy box with
// the spinner turned by the timer tick.
#include "dos/files.h"
#include "screen/packed_column.h"
#include "scrutiny/prize_screen.h"

namespace scrutiny {

// True: the count may go on. False: the combination is defective (the user has been told).
bool TestPhase(dos::FileRecord& combination);
// True: the counters hold the scrutiny. False: it failed, or the user abandoned it with ESC.
bool CountPhase(dos::FileRecord& combination, screen::PackedColumn winning);
// Whether the last count ended because the user typed ESC.
bool CountAbandoned();
// The counters of the last count.
const PrizeCounters& LastPrizes();

void ResetScrutinyRun();

}  // namespace scrutiny
