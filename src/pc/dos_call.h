#pragma once
// The entry of every DOS function: the front end sees the call first, with the file it works on.
#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/front_end.h"
#include "pc/handle_files.h"

namespace pc::dos {

// Returns the error a front end injects into this call, if any. `file` is the path a path call
// names.
inline std::optional<uint16_t> EnterDos(uint8_t function, std::string_view file = {}) {
  return TheFrontEnd().BeforeDosCall({function, file});
}
inline std::optional<uint16_t> EnterDosOnHandle(uint8_t function, uint16_t handle) {
  return EnterDos(function, FileOfHandle(handle));
}

}  // namespace pc::dos
