#pragma once
// The application's own event codes, between the grid and the main controller. The engine's codes
// (EV_START, EV_ENTER, EV_QUIT) and the Event record are in engine/events.h.
#include "engine/events.h"

namespace app {

inline constexpr engine::EventCode EV_COLUMN_READY = 0x2012;   // the grid took F10
inline constexpr engine::EventCode EV_COLUMN_CANCEL = 0x2013;  // the grid took ESC
inline constexpr engine::EventCode EV_SCRUTINIZE = 0x2014;     // the column goes to the count
inline constexpr engine::EventCode EV_EXIT_REQUEST = 0x2015;   // the grid asks to leave

}  // namespace app
