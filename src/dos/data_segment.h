#pragma once
// The program's own data segment: the static buffers that DOS reads into and writes from, which
// lie in conventional memory between the PSP and the arena, as a DOS program's data does.
#include "pc/memory.h"

namespace dos {

inline constexpr uint16_t kDataSegment = 0x1100;

// The matchday record, 620 bytes.
inline constexpr pc::FarPtr kMatchdayBuffer{kDataSegment, 0x0000};
// The first bytes of the PAR file that the count phase reads, 8 at most.
inline constexpr pc::FarPtr kParHeaderBuffer{kDataSegment, 0x0280};
// A child program's DOS execute parameter block, 14 bytes, and its command tail in DOS form,
// 80 bytes at most.
inline constexpr pc::FarPtr kExecParameterBlock{kDataSegment, 0x0300};
inline constexpr pc::FarPtr kExecCommandTail{kDataSegment, 0x0310};

}  // namespace dos
