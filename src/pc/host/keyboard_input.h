#pragma once
// The keyboard: a thread that reads the terminal's bytes, decodes them into BIOS key words and
// stores them in the type-ahead buffer as the keyboard interrupt would. It also takes the
// signal handlers' notes, so that all that follows a signal happens on an ordinary thread.
#include <chrono>

#include "pc/host/host_front_end.h"

namespace pc::host::keyboard_input {

// Starts the thread on the terminal and the signal pipe.
void Start(HostFrontEnd& cpu, std::chrono::milliseconds escape_delay);
// Stops it (through the signal pipe) and waits for it.
void Stop();

}  // namespace pc::host::keyboard_input
