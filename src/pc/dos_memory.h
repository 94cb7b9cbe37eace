#pragma once
// DOS memory management (INT 21h 48h, 49h) over the conventional-memory arena.
//
// As in DOS, every block is preceded by a one-paragraph arena header and is named by the segment
// of its first data paragraph; allocation is first fit; a refusal reports error 8 and the size of
// the largest free block.
#include <cstdint>

#include "pc/dos_errors.h"

namespace pc::dos {

inline constexpr uint16_t kArenaStartSegment = 0x2000;
inline constexpr uint16_t kArenaEndSegment = 0xA000;  // 512 KB free at start

struct AllocateReply {
  bool carry = false;
  uint16_t ax = 0;            // the block's segment, or the error code
  uint16_t largest_free = 0;  // BX on error 8: paragraphs of the largest free block
};

AllocateReply AllocateMemory(uint16_t paragraphs);  // 48h
DosReply FreeMemory(uint16_t segment);              // 49h

// The arena from start to end (exclusive), all free; the default is 0x2000-0xA000.
void ResetArena(uint16_t start_segment = kArenaStartSegment,
                uint16_t end_segment = kArenaEndSegment);

// For tests and checks of leaks: paragraphs in use (blocks and their headers), blocks in use,
// and the largest block DOS would give now.
uint32_t ArenaUsedParagraphs();
int ArenaBlocksInUse();
uint16_t LargestFreeBlock();

// The block's size in paragraphs, 0 if no block starts at the segment.
uint16_t BlockParagraphs(uint16_t segment);

}  // namespace pc::dos
