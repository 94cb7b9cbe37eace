#include "app/main_controller.h"

#include "app/startup.h"
#include "pc/dos_process.h"
#include "pc/text.h"
#include "screen/video.h"

// A first main controller: it shows the main screen's colours and a line, and ESC ends the
// program the orderly way. The whole controller replaces it.
namespace app {
namespace {

using namespace engine;

void Bell(EventCode) { pc::dos::WriteCharacter(0x07); }

void OnStart(EventCode) {
  screen::ClearRect(0, 0, screen::kColumns, screen::kRows, {0x1E, 0x0F}, 0);
  constexpr auto kLine = " ESCRUTINIO  -  ESC para salir "_cp850;
  for (size_t i = 0; i < kLine.size(); ++i)
    screen::FillRun(static_cast<uint8_t>(25 + i), 12, kLine[i], {0x1E, 0x0F}, 0, 1);
}

void OnEscape(EventCode) { Shutdown(); }

constexpr EventPair kState0[] = {
    {0x0000, Bell}, {EV_START, OnStart}, {KEY_ESC, OnEscape}, {kEndOfList, nullptr}};
constexpr const EventPair* kStates[] = {kState0, nullptr};

StateMachine machine{0, kStates};

}  // namespace

StateMachine& MainControllerMachine() { return machine; }
void ResetMainController() { machine.state = 0; }

}  // namespace app
