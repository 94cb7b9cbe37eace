#pragma once
// The main controller: object 0, the focus object, which receives every key first.
#include <cstdint>

#include "engine/state_machine.h"

namespace app {

// The controller's states: stopped until the program starts, running until it ends.
inline constexpr uint16_t kControllerStopped = 0;
inline constexpr uint16_t kControllerRunning = 1;

engine::StateMachine& MainControllerMachine();
void ResetMainController();

}  // namespace app
