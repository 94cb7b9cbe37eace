#pragma once
// The BIOS and DOS data bytes the program reads or writes directly.
#include <cstdint>

#include "pc/memory.h"

namespace pc {

inline constexpr FarPtr kEquipmentWord{0x0040, 0x0010};
// The DOS byte that records which logical drive (0 = A:, 1 = B:) the single diskette drive of a
// one-drive machine stands for at the moment.
inline constexpr FarPtr kSingleDriveByte{0x0050, 0x0004};

inline constexpr uint16_t kEquipmentVideoMask = 0x0030;
inline constexpr uint16_t kEquipmentMonochrome = 0x0030;  // 80 x 25 monochrome adapter
inline constexpr uint16_t kEquipmentColour80 = 0x0020;    // 80 x 25 colour adapter

// INT 11h: the equipment list.
uint16_t EquipmentList();

}  // namespace pc
