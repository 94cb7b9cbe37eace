#pragma once
// The PC on the host: the terminal as its display and keyboard, a real clock as its timer.
#include <functional>

#include "pc/machine.h"

namespace pc::host {

// Powers the PC on (with the monochrome adapter where the terminal shows no colour, and the
// host's drives unless the config names others), takes the terminal, runs the program until it
// terminates through DOS, and gives the terminal back as it was found. Returns the process's exit
// status; 1, with the reason on stderr, when there is no terminal to take. An exception that
// escapes the program goes on after the terminal is given back.
int RunOnHost(const MachineConfig& config, const std::function<void()>& program);

}  // namespace pc::host
