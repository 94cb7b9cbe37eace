#include "app/startup.h"

#include "app/objects.h"
#include "engine/dispatcher.h"
#include "engine/event_queue.h"
#include "engine/tick_hook.h"
#include "pc/bios_data.h"
#include "pc/dos_process.h"
#include "pc/front_end.h"
#include "pc/termination.h"
#include "pc/video_bios.h"
#include "screen/video.h"

namespace app {
namespace {

// The closing effect takes 80 steps; this pause makes it last about half a second in all, so it
// is seen on a machine of any speed.
constexpr uint32_t kExitEffectStepMilliseconds = 6;

constexpr screen::AttributePair kBlackOnBlack{0x0F, 0x0F};

screen::SavedCursor cursor_at_start{};
// Set once something has made the run fail; the end then reports it in its exit status.
bool run_failed = false;

void ExitEffect() {
  if (pc::NobodyAtTheTerminal()) return;  // nobody would see it
  for (int w = 1; w <= screen::kColumns; ++w) {
    const ExitEffectStep step = ExitEffectGeometry(static_cast<uint8_t>(w));
    screen::SetOriginAndCursor(step.left, step.top, 0);
    screen::ClearRect(0, 0, step.width, step.height, kBlackOnBlack, 0);
    pc::TheFrontEnd().Delay(kExitEffectStepMilliseconds);
  }
}

}  // namespace

ExitEffectStep ExitEffectGeometry(uint8_t width) {
  uint8_t height = static_cast<uint8_t>(width * screen::kRows / screen::kColumns);
  if (height == 0) height = 1;
  return {static_cast<uint8_t>(40 - width / 2), static_cast<uint8_t>(12 - height / 2), width,
          height};
}

void Start() {
  // Deliberate: blinking attributes are switched on and left so; Shutdown does not undo it.
  screen::SetBlinkMode(true);
  pc::PokeByte(pc::kSingleDriveByte, 0);
  screen::DetectDisplay();
  cursor_at_start = screen::ReadCursor();
  pc::video::SelectActivePage(0);
  engine::InstallTickHook();
  InstallObjects();
  engine::PostEvent(engine::EV_START, engine::kFocusObject);
  engine::Dispatcher();
}

void Shutdown() {
  ExitEffect();
  screen::SetOrigin(0, 0);
  screen::ClearRect(0, 0, screen::kColumns, screen::kRows, kBlackOnBlack, 0);
  const auto attribute = static_cast<uint8_t>(pc::video::ReadCharacterAndAttribute(0) >> 8);
  // Row 50 on purpose: the program clears past the 25 rows it has; the BIOS keeps to the screen.
  pc::video::ScrollUp(0, attribute, 0, 0, 50, 79);
  pc::video::SetCursorPosition(0, 0, 0);
  // Deliberate: the shape found at start comes back, its place does not; DOS goes on at home.
  screen::SetCursorShape(cursor_at_start.shape);
  engine::RemoveTickHook();
  pc::dos::Terminate(run_failed ? kExitRunFailed : 0);
}

void MarkRunFailed() { run_failed = true; }

void ResetStartup() {
  cursor_at_start = {};
  run_failed = false;
}

}  // namespace app
