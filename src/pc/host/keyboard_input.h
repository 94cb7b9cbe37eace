#pragma once
// The keyboard: a thread that reads the terminal's bytes, decodes them into BIOS key words and
// hands them to the type-ahead buffer as one arrival each read (pc/held_keys.h).
// While the window is too small to show the screen, keys are dropped with a beep: nobody sees
// what they would do. Ctrl+C then ends the program the orderly way, the message's way out. It also
// takes the signal handlers' notes, so that all that follows a signal happens on an ordinary
// thread.
#include <chrono>

#include "pc/host/host_front_end.h"
#include "pc/host/key_decoder.h"

namespace pc::host::keyboard_input {

// Starts the thread on the terminal and the signal pipe.
void Start(HostFrontEnd& cpu, std::chrono::milliseconds escape_delay, MetaForms meta_forms);
// Stops it (through the signal pipe) and waits for it.
void Stop();

}  // namespace pc::host::keyboard_input
