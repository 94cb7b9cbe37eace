/*
 * Reads a file in pieces into one block that is allocated at opening and reused for each piece.
 * The remaining byte count, set from the file size, drives the reading; the end of the file or a
 * failed read closes the file and frees the block.
 */
#include "dos/chunk_reader.h"

#include "dos/memory_blocks.h"
#include "dos/memory_message.h"
#include "dos/result_status.h"

namespace dos {
namespace {

constexpr uint32_t kMostParagraphs = 0xFFFF;

void CloseAndFree(ChunkReader& reader) {
  CloseFile(*reader.file);
  if (reader.block != 0) FreeBlock(reader.block);
  // Zeroed so that a later call can't free the same block twice.
  reader.block = 0;
}

bool FailOpening(ChunkReader& reader) {
  CloseAndFree(reader);
  return ReturnFailure();
}

}  // namespace

bool OpenChunkReader(ChunkReader& reader) {
  // A piece of 0 bytes would never end the file.
  if (reader.file == nullptr || reader.chunk_size == 0) return ReturnFailure();
  reader.block = 0;
  // Paragraphs are 16 bytes: 1000 gives 63, or 1008 bytes. The limit is checked before the count
  // is cut to 16 bits.
  const uint32_t paragraphs = reader.chunk_size / 16 + 1;
  if (paragraphs > kMostParagraphs) {
    ShowMemoryMessage();
    return ReturnFailure();
  }
  reader.block = AllocateParagraphs(static_cast<uint16_t>(paragraphs));
  if (ResultStatus != kStatusSuccess) return FailOpening(reader);
  reader.buffer = {reader.block, 0};
  if (!OpenFile(*reader.file)) return FailOpening(reader);
  if (!GetFileSize(*reader.file, reader.remaining)) return FailOpening(reader);
  return ReturnSuccess();
}

ChunkOutcome ReadNextChunk(ChunkReader& reader) {
  if (reader.remaining == 0) {
    CloseAndFree(reader);
    return Report(ChunkOutcome::kNothingLeft);
  }
  // With 2500 bytes and pieces of 1000 the lengths are 1000, 1000 and 500; the fourth call reports
  // nothing left.
  const uint32_t piece =
      reader.remaining <= reader.chunk_size ? reader.remaining : reader.chunk_size;
  if (!ReadFile(*reader.file, reader.buffer, piece)) {
    CloseAndFree(reader);
    return Report(ChunkOutcome::kFailed);
  }
  reader.last_length = piece;
  reader.remaining -= piece;
  return Report(ChunkOutcome::kPiece);
}

}  // namespace dos
