#pragma once
// The PC on the host: the terminal as its display and keyboard, a real clock as its timer.
#include <cstdint>
#include <filesystem>
#include <functional>

#include "pc/machine.h"

namespace pc::host {

// Powers the PC on (with the monochrome adapter where the terminal shows no colour, and the
// host's drives unless the config names others), takes the terminal, runs the program until it
// terminates through DOS, and gives the terminal back as it was found. `installation` is the
// folder the program is installed in (the working folder when empty). Returns the process's
// exit status; 1, with the reason on stderr in Spanish, when the PC cannot start (no terminal
// to take, no thread to run a device on). An exception that escapes the program goes on after
// the terminal is given back.
int RunOnHost(const MachineConfig& config, const std::function<void()>& program,
              const std::filesystem::path& installation = {});

// The steps of the start, in their order; each is undone, in the reverse order, however the run
// ends. A test program may make one of them fail, to see that what the steps before it took is
// given back; the program itself never does.
enum class StartStep : uint8_t { kNone, kTerminal, kDisplay, kKeyboard, kTimer };
void MakeStartStepFail(StartStep step);

}  // namespace pc::host
