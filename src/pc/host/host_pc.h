#pragma once
// The PC on the host: the terminal as its display and keyboard, a real clock as its timer.
#include <functional>

#include "pc/machine.h"

namespace pc::host {

// Powers the PC on, takes the terminal, runs the program until it terminates through DOS, and
// gives the terminal back as it was found. Returns the process's exit status.
int RunOnHost(const MachineConfig& config, const std::function<void()>& program);

}  // namespace pc::host
