#pragma once
// One file copied to another through a chunk reader.
#include <cstdint>

#include "dos/files.h"

namespace dos {

inline constexpr uint32_t kCopyChunkBytes = 0xFF00;

// Measures the source and makes sure the destination's drive has room for it, asking for an
// empty diskette while it has not; then copies. True with ResultStatus 0 and the destination's
// size. A failure after the destination was created deletes it, so no partial copy is left; the
// source is never changed.
bool CopyFile(FileRecord& destination, FileRecord& source, uint32_t& copied_size);

}  // namespace dos
