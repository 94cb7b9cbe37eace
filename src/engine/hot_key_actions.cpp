#include "dialogs/message_box.h"
#include "dos/child_programs.h"
#include "dos/disks.h"
#include "dos/files.h"
#include "dos/strings.h"
#include "engine/hot_keys.h"
#include "pc/dos_errors.h"
#include "pc/dos_memory.h"
#include "pc/text/text.h"
#include "screen/video.h"

// The actions of the hot keys: each talks to the user only through the services it calls, and
// whatever they report, the dispatcher goes on with the next event.
namespace engine {
namespace {

constexpr auto kDumpName = "dibu.dib"_cp850;
constexpr uint32_t kDumpBytes = screen::kColumns * screen::kRows * 2;  // page 0, cells as stored

constexpr auto kFreeMemoryLabel = " Mem libre: "_cp850;
// More than DOS can ever give: the refusal reports the largest free block.
constexpr uint16_t kAllParagraphs = 0xFFFF;

// The folder "\SWZ" with a non-breaking space (byte 0xFF) closing its name, in the root of the
// current drive.
constexpr auto kPaletteProgram = "\\SWZ\u00A0\\PALETA.EXE"_cp850;
constexpr auto kPaletteTail = "   "_cp850;

}  // namespace

// A failed free-space check or write still closes the file, which keeps what was written.
void DumpScreen() {
  const pc::FarPtr first_cell = screen::CellAddress(0, 0, 0);
  dos::FileRecord dump_file;
  dos::SetFileName(dump_file, kDumpName.data());
  if (!dos::CreateFile(dump_file)) return;
  if (dos::CheckFreeSpace(dump_file.name, kDumpBytes))
    dos::WriteFile(dump_file, first_cell, kDumpBytes);
  dos::CloseFile(dump_file);
}

void ShowFreeMemory() {
  const pc::dos::AllocateReply reply = pc::dos::AllocateMemory(kAllParagraphs);
  if (!reply.carry) {
    pc::dos::FreeMemory(reply.ax);  // a DOS that gave it after all gets it back at once
    return;
  }
  if (reply.ax != pc::dos::kInsufficientMemory) return;
  uint8_t number[13] = {};
  dos::NumberToText(static_cast<uint32_t>(reply.largest_free) * 16, 0, number);
  dialogs::MessageBox(dialogs::TwoLines(kFreeMemoryLabel.data(), number));
}

void RunPaletteProgram() {
  dos::RunProgram(kPaletteProgram.data(), dos::kProgramNameIsPath, dos::kScreenSaved,
                  kPaletteTail.data());
}

}  // namespace engine
