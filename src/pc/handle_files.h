#pragma once
// The file each open DOS handle stands for, as the program named it when it opened or created
// it: what a front end is told of a call on a handle.
#include <cstdint>
#include <string_view>

namespace pc::dos {

void NameHandle(uint16_t handle, std::string_view path);
void ForgetHandle(uint16_t handle);
std::string_view FileOfHandle(uint16_t handle);  // empty for a device or a free handle
void ForgetEveryHandle();

}  // namespace pc::dos
