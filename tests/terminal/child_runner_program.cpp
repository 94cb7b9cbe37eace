// A program on the host PC that runs a child program through DOS, for the terminal tests: a
// fixed screen, 'r' runs the child named on the command line (screen saved and cleared, command
// tail " one two"), every other key shows its BIOS word and how many keys were shown, 'q' ends.
// Row 3 tells how the last run went and how many timer ticks the program's hook saw while the
// child ran.
#include <atomic>
#include <cstdio>
#include <string>

#include "dos/child_programs.h"
#include "dos/result_status.h"
#include "engine/tick_hook.h"
#include "pc/dos_process.h"
#include "pc/host/host_pc.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/path_translation.h"
#include "pc/text/text.h"
#include "pc/video_bios.h"

namespace {

std::string child_path;  // DOS form, CP850
std::atomic<int> ticks{0};
int keys_shown = 0;
void CountTick() { ++ticks; }

void Put(int column, int row, uint8_t character, uint8_t attribute) {
  pc::PokeWord({pc::kColourSegment, static_cast<uint16_t>(row * 160 + column * 2)},
               static_cast<uint16_t>((attribute << 8) | character));
}

void Write(int column, int row, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    Put(column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), 0x1E);
}

void DrawScreen() {
  for (int row = 0; row < 25; ++row)
    for (int column = 0; column < 80; ++column)
      Put(column, row, static_cast<uint8_t>('a' + (row + column) % 26), 0x17);
  Write(0, 0, "runner: r runs the child, q ends              ");
  pc::video::SetCursorShape(0x2000);
}

void Runner() {
  engine::SetTickCallback(CountTick);
  engine::InstallTickHook();
  DrawScreen();
  for (;;) {
    const uint16_t word = pc::keyboard::ReadKey();
    if (word == 0x1071) pc::dos::Terminate(0);  // q
    if (word == 0x1372) {                       // r
      const int before = ticks.load();
      dos::RunProgram(reinterpret_cast<const uint8_t*>(child_path.c_str()), dos::kProgramNameIsPath,
                      dos::kScreenSavedAndCleared, reinterpret_cast<const uint8_t*>(" one two"));
      const int during = ticks.load() - before;
      Write(0, 3,
            "run status " + std::to_string(dos::ResultStatus) + " after " + std::to_string(during) +
                " ticks   ");
      continue;
    }
    char text[24];
    std::snprintf(text, sizeof text, "key %04X #%d", word, ++keys_shown);
    Write(0, 4, text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // The child lies on D:, the host's '/'.
  std::string below;
  if (!pc::dos::DosFormUnderRoot("/", argv[1], below)) {
    std::fprintf(stderr, "CP850 cannot spell the child's path: %s\n", argv[1]);
    return 2;
  }
  child_path = "D:" + below;
  pc::MachineConfig config;
  config.program_path = "C:\\RUNNER.EXE";
  return pc::host::RunOnHost(config, Runner);
}
