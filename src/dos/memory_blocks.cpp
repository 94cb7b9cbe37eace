/*
 * Wraps DOS allocation and release, naming a block by its segment alone; both allocators call for
 * the memory message themselves, so a caller only has to stop.
 */
#include "dos/memory_blocks.h"

#include "dos/memory_message.h"
#include "dos/result_status.h"
#include "pc/dos_memory.h"

namespace dos {

uint16_t AllocateParagraphs(uint16_t paragraphs) {
  const pc::dos::AllocateReply reply = pc::dos::AllocateMemory(paragraphs);
  if (!reply.carry) {
    ResultStatus = kStatusSuccess;
    return reply.ax;
  }
  ShowMemoryMessage();
  ResultStatus = kStatusFailure;
  return 0;
}

bool AllocateBytes(uint16_t bytes, pc::FarPtr& block) {
  // Even 65535 bytes round up to 4096 paragraphs, so the count never overflows.
  const pc::dos::AllocateReply reply = pc::dos::AllocateMemory(ParagraphsFor(bytes));
  if (!reply.carry) {
    block = {reply.ax, 0};
    return true;
  }
  ShowMemoryMessage();
  return false;
}

void FreeBlock(uint16_t segment) {
  if (segment == 0) {
    ResultStatus = kStatusFailure;
    return;
  }
  ResultStatus = pc::dos::FreeMemory(segment).ok() ? kStatusSuccess : kStatusFailure;
}

}  // namespace dos
