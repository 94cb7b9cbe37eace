#include "app/personal_screen.h"

#include <array>

#include "app/formats/personal_screen_file.h"
#include "app/screens.h"
#include "dos/files.h"
#include "dos/keyboard_wait.h"
#include "dos/memory_blocks.h"
#include "pc/memory.h"
#include "pc/text/text.h"
#include "screen/text_output.h"
#include "screen/video.h"

namespace app {
namespace {

constexpr uint16_t kFileBytes = kPersonalFileBytes;  // the picture and the status-line text
constexpr auto kPressAKey = "Pulse una tecla..."_cp850;
constexpr screen::AttributePair kBlinkingGreen{0x8A, 0x0F};

bool SizeAtLeast(dos::FileRecord& file, uint32_t bytes) {
  if (!dos::OpenFile(file)) return false;
  uint32_t size = 0;
  const bool ok = dos::GetFileSize(file, size);
  dos::CloseFile(file);
  return ok && size >= bytes;
}

// Reads the first 4080 bytes into the block; the file is closed whatever happens.
bool ReadPersonalFile(dos::FileRecord& file, pc::FarPtr block) {
  if (!dos::OpenFile(file)) return false;
  const uint32_t count = kFileBytes;
  const bool read = dos::ReadFile(file, block, count);
  const bool closed = dos::CloseFile(file);
  return read && closed;
}

bool BlockPictureIsBlank(pc::FarPtr block) {
  std::array<uint8_t, kPictureBytes> picture{};
  pc::CopyFromPc(picture, block);
  return PictureIsBlank(picture);
}

// Rows 1 to 23 of the screen show the picture's rows 0 to 22, 78 cells from column 1: its rows
// 23 and 24 and its columns 78 and 79 are never shown: deliberate, as the program always did.
void DrawPicture(pc::FarPtr block) {
  screen::ClearPage(0);
  std::array<uint8_t, 156> row{};
  for (uint8_t r = 1; r <= 23; ++r) {
    pc::CopyFromPc(row, pc::Advance(block, (r - 1) * 160u));
    pc::CopyToPc(screen::CellAddress(1, r, 0), row);
  }
  const uint16_t saved = screen::OriginWord();
  screen::SetOrigin(0, 0);
  screen::PrintText(32, 24, kPressAKey.data(), kBlinkingGreen, 0);
  screen::SetOriginWord(saved);
}

}  // namespace

void ShowPersonalScreen(const uint8_t* path) {
  dos::FileRecord file;
  dos::SetFileName(file, path);
  if (!dos::FileExists(path) || !SizeAtLeast(file, kFileBytes)) return;
  screen::HideCursor();
  pc::FarPtr block{};
  if (!dos::AllocateBytes(kFileBytes, block)) return;
  if (!ReadPersonalFile(file, block)) {
    dos::FreeBlock(block.segment);
    return;
  }
  std::array<uint8_t, kStatusTextBytes> status{};
  pc::CopyFromPc(status, pc::Advance(block, static_cast<uint32_t>(kPictureBytes)));
  SetPersonalStatusText(status);
  if (BlockPictureIsBlank(block)) {
    dos::FreeBlock(block.segment);
    return;
  }
  DrawPicture(block);
  dos::FreeBlock(block.segment);
  dos::WaitKey();
}

}  // namespace app
