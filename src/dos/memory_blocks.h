#pragma once
// Memory blocks: all dynamic memory of the program, DOS blocks named by their segment.
#include <cstdint>

#include "pc/memory.h"

namespace dos {

// The block's segment and ResultStatus 0; or segment 0 and ResultStatus 1 after the memory
// message.
uint16_t AllocateParagraphs(uint16_t paragraphs);

// Bytes rounded up to paragraphs (4,000 bytes take 250). On failure the memory message is shown
// and false returned; ResultStatus is left as it was either way.
bool AllocateBytes(uint16_t bytes, pc::FarPtr& block);

// ResultStatus 0 when released; 1 when the segment is 0 (no DOS call) or DOS refuses. No message.
void FreeBlock(uint16_t segment);

// Paragraphs for a byte count, rounded up.
constexpr uint16_t ParagraphsFor(uint32_t bytes) {
  return static_cast<uint16_t>(bytes / 16 + (bytes % 16 != 0 ? 1 : 0));
}

}  // namespace dos
