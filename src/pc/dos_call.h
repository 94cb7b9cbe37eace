#pragma once
// The entry of every DOS function: the front end sees the call first.
#include <cstdint>
#include <optional>

#include "pc/front_end.h"

namespace pc::dos {

// Returns the error a front end injects into this call, if any.
inline std::optional<uint16_t> EnterDos(uint8_t function) {
  return TheFrontEnd().BeforeDosCall(function);
}

}  // namespace pc::dos
