#include "dos/whole_file.h"

#include "dos/files.h"
#include "dos/memory_blocks.h"
#include "dos/memory_message.h"
#include "dos/result_status.h"
#include "dos/strings.h"

namespace dos {
namespace {

constexpr size_t kPathCopyLimit = 80;
constexpr uint32_t kMostParagraphs = 0xFFFF;

// The loader's own record: the caller needs none and no file stays open.
FileRecord record;

// A whole number of paragraphs and always one more, so even an empty file gets a block.
bool ParagraphsForFile(uint32_t size, uint16_t& paragraphs) {
  const uint32_t needed = size / 16 + 1;
  if (needed > kMostParagraphs) return false;
  paragraphs = static_cast<uint16_t>(needed);
  return true;
}

bool FailLoad(uint16_t block) {
  CloseFile(record);
  if (block != 0) FreeBlock(block);
  return ReturnFailure();
}

}  // namespace

bool LoadWholeFile(LoadRequest& request) {
  record = FileRecord{};
  if (request.path == nullptr) return ReturnFailure();
  // Up to the terminator, never past it: the caller's path may sit in a shorter buffer.
  CopyString(record.name, request.path, kPathCopyLimit);
  record.name[kPathCopyLimit] = 0;
  if (!OpenFile(record)) return FailLoad(0);
  uint32_t size = 0;
  if (!GetFileSize(record, size)) return FailLoad(0);
  uint16_t paragraphs = 0;
  if (!ParagraphsForFile(size, paragraphs)) {
    ShowMemoryMessage();
    return FailLoad(0);
  }
  const uint16_t block = AllocateParagraphs(paragraphs);
  if (ResultStatus != kStatusSuccess) return FailLoad(0);
  if (!ReadFile(record, {block, 0}, size)) return FailLoad(block);
  if (!CloseFile(record)) return FailLoad(block);
  request.block = block;
  request.size = size;
  return ReturnSuccess();
}

}  // namespace dos
