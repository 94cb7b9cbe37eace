#pragma once
// The main controller: object 0, the focus object, which receives every key first.
#include "engine/state_machine.h"

namespace app {

engine::StateMachine& MainControllerMachine();
void ResetMainController();

}  // namespace app
