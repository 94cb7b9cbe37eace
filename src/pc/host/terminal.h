#pragma once
// The user's terminal, /dev/tty: taken in raw mode with the screen modes the display needs, and
// given back exactly as it was found. Giving back is safe inside a signal handler.
#include <string_view>

#include "pc/host/host_settings.h"
#include "pc/host/renderer.h"

namespace pc::host::terminal {

// Opens /dev/tty, keeps its settings and takes it: raw input with ISIG off (Ctrl+C is a key),
// the alternate screen, autowrap off, the cursor hidden until the first frame; a window too
// small for the screen is asked once to grow. False when there is no terminal to take; `why`
// then says why, in Spanish.
bool Take(const HostSettings& settings, const char** why);

// Puts back the settings and the screen modes. Does nothing when not taken. Async-signal-safe.
void GiveBack();

// Gives the terminal back at the program's end, with the window's size as it was found where it
// was asked to grow: it is not taken again after that, whatever signal comes.
// Async-signal-safe.
void GiveBackForGood();

// Takes the terminal again after the process was stopped (SIGCONT), unless it was given back
// for good. Async-signal-safe.
void TakeAgain();

// Whether the terminal is taken now: nothing is written while it is not.
bool Taken();

int InputDescriptor();
// The terminal's size; 80 x 25 when it does not say.
TerminalSize Size();

// Writes the bytes whole while the terminal is taken (retrying partial writes); false when
// the terminal is gone.
bool Write(std::string_view bytes);

// Closes /dev/tty. Pre: given back.
void Close();

}  // namespace pc::host::terminal
