#pragma once
// Asking the terminal for room: xterm's window operation CSI 8 ; rows ; columns t, which the
// xterm family and the VTE terminals honour and the others ignore.
#include <optional>
#include <string>

#include "pc/host/renderer.h"

namespace pc::host {

// The size to ask for at start: the one found, grown to the PC's screen where it is smaller;
// nothing when the screen fits already.
std::optional<TerminalSize> RoomToAskFor(TerminalSize found);

// The bytes that ask for the size.
std::string WindowSizeRequest(TerminalSize size);

}  // namespace pc::host
