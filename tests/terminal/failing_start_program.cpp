// The host PC with one step of its start made to fail, for the tests that the terminal comes
// back as it was: `failing_start STEP`, STEP one of terminal, display, keyboard, timer or none.
// With none it shows a line and ends on any key; `failing_start none late` first works for
// 300 ms without waiting for anything, as a program busy before its first screen.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "pc/dos_process.h"
#include "pc/host/host_pc.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/text/text.h"

namespace {

using pc::host::StartStep;

struct NamedStep {
  const char* name;
  StartStep step;
};
constexpr NamedStep kSteps[] = {{"none", StartStep::kNone},
                                {"terminal", StartStep::kTerminal},
                                {"display", StartStep::kDisplay},
                                {"keyboard", StartStep::kKeyboard},
                                {"timer", StartStep::kTimer}};

bool late = false;

void ShowAndWait() {
  if (late) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  constexpr auto kLine = "started: any key ends"_cp850;
  for (size_t i = 0; i < kLine.size(); ++i)
    pc::PokeWord({pc::kColourSegment, static_cast<uint16_t>(i * 2)},
                 static_cast<uint16_t>(0x1E00 | kLine[i]));
  pc::keyboard::ReadKey();
  pc::dos::Terminate(0);
}

}  // namespace

int main(int argc, char** argv) {
  for (const NamedStep& s : kSteps) {
    late = argc == 3 && std::strcmp(argv[2], "late") == 0;
    if ((argc == 2 || late) && std::strcmp(argv[1], s.name) == 0) {
      pc::host::MakeStartStepFail(s.step);
      pc::MachineConfig config;
      config.program_path = "C:\\START.EXE";
      return pc::host::RunOnHost(config, ShowAndWait);
    }
  }
  std::fprintf(stderr, "usage: failing_start none|terminal|display|keyboard|timer [late]\n");
  return 2;
}
