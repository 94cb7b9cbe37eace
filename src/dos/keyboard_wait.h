#pragma once
// Waiting for one fresh key, outside the event engine.
#include "engine/events.h"

namespace dos {

void FlushKeyboard();
// The KeyCode of the last key in the buffer, every key removed; 0 when it was empty.
engine::KeyCode TakeLastKey();
// Drops what was typed before, waits for a key, drops what came with it, returns its code: of keys
// that arrive together the last answers. With nobody at the terminal any more (a hang-up) it
// answers ESC at once.
engine::KeyCode WaitKey();

}  // namespace dos
