#pragma once
// What the process writes to stderr while the terminal's screen is taken would be drawn over
// the picture and lost with the alternate screen: it is kept aside and printed once the screen
// is given back.
namespace pc::host::stderr_capture {

// When stderr is a terminal, sends it into a file of its own until Release.
void Start();

// Puts stderr back and copies out what was kept. Idempotent and async-signal-safe.
void Release();

}  // namespace pc::host::stderr_capture
