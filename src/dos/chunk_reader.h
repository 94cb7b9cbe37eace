#pragma once
// A file read piece by piece through one reusable memory block.
#include <cstdint>

#include "dos/files.h"
#include "dos/result_status.h"
#include "pc/memory.h"

namespace dos {

struct ChunkReader {
  FileRecord* file = nullptr;  // in: the caller's record, opened and closed by the reader
  uint32_t last_length = 0;    // out: bytes placed in the buffer by the last piece
  uint16_t block = 0;          // the reader's block; 0 once it is freed
  uint32_t remaining = 0;      // bytes of the file not yet read
  uint32_t chunk_size = 0;     // in: the largest piece read at once
  pc::FarPtr buffer{};         // out: where each piece is placed (the start of the block)
};

// ResultStatus 0 with the file open and the block held; or 1, with neither. A piece of 0 bytes,
// or one too large for a block, is refused.
bool OpenChunkReader(ChunkReader& reader);

// A piece in the buffer; or nothing left; or a failure. After the last two the file is closed
// and the block freed. The owner calls it until it answers one of them: a file of an exact
// number of pieces takes one call more. The outcome is the status word as well.
enum class ChunkOutcome : uint16_t {
  kPiece = kStatusSuccess,
  kFailed = kStatusFailure,
  kNothingLeft = kStatusNoData,
};
ChunkOutcome ReadNextChunk(ChunkReader& reader);

}  // namespace dos
