#pragma once
// The personal screen: an optional title picture and status-line text in PERSCOP.1X2.
#include <cstdint>

namespace app {

// Shows the picture of the file at the path, if it has one, until a key is pressed, and takes
// its status-line text. A file shorter than 4080 bytes, or one that cannot be read, is ignored.
void ShowPersonalScreen(const uint8_t* path);

}  // namespace app
