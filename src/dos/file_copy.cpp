#include "dos/file_copy.h"

#include "dialogs/message_box.h"
#include "dos/chunk_reader.h"
#include "dos/disks.h"
#include "dos/memory_blocks.h"
#include "dos/result_status.h"
#include "pc/text/text.h"

namespace dos {
namespace {

// "vacio" without its accent on purpose: the question reads as the program has always shown it.
constexpr auto kInsertEmpty = " En caso de Disquete, introduzca uno vacio "_cp850;
constexpr auto kContinue = "¿ Continuar ?"_cp850;
constexpr uint8_t kQuestionRow = 6;

// The source's size, the file opened and closed again.
bool MeasureSource(FileRecord& source, uint32_t& size) {
  if (!OpenFile(source)) return false;
  if (!GetFileSize(source, size)) {
    CloseFile(source);
    return false;
  }
  return CloseFile(source);
}

// Until the destination's drive has room for the source, measured again each time (the user
// may have changed the source diskette as well).
bool RoomForSource(FileRecord& destination, FileRecord& source, uint32_t& size) {
  while (true) {
    if (!MeasureSource(source, size)) return false;
    if (CheckFreeSpace(destination.name, size)) return true;
    if (!dialogs::AskYesNo({kInsertEmpty.data(), kContinue.data(), 2, 0, kQuestionRow}))
      return false;
  }
}

// No partial copy is left: the destination goes, and the reader's file and block if it still
// holds them.
bool CleanUp(FileRecord& destination, ChunkReader& reader) {
  if (reader.block != 0) {
    CloseFile(*reader.file);
    FreeBlock(reader.block);
    reader.block = 0;
  }
  CloseFile(destination);
  DeleteFile(destination);
  return ReturnFailure();
}

bool CopyPieces(FileRecord& destination, ChunkReader& reader) {
  ChunkOutcome outcome;
  while ((outcome = ReadNextChunk(reader)) == ChunkOutcome::kPiece)
    if (!WriteFile(destination, reader.buffer, reader.last_length)) return false;
  return outcome == ChunkOutcome::kNothingLeft;
}

}  // namespace

bool CopyFile(FileRecord& destination, FileRecord& source, uint32_t& copied_size) {
  uint32_t size = 0;
  if (!RoomForSource(destination, source, size)) return ReturnFailure();
  // A create that fails has not touched an existing destination: it is left as it was.
  if (!CreateFile(destination)) return ReturnFailure();
  ChunkReader reader;
  reader.file = &source;
  reader.chunk_size = kCopyChunkBytes;
  if (!OpenChunkReader(reader)) return CleanUp(destination, reader);
  if (!CopyPieces(destination, reader)) return CleanUp(destination, reader);
  uint32_t written = 0;
  if (!GetFileSize(destination, written)) return CleanUp(destination, reader);
  if (!CloseFile(destination)) return CleanUp(destination, reader);
  copied_size = written;
  return ReturnSuccess();
}

}  // namespace dos
