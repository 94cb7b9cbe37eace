/*
 * Runs the program as a two-state machine driven by queued events. EV_START loads the files, draws
 * the screen and passes to the running state, where EV_ENTER opens a round of editing and
 * EV_SCRUTINIZE tests the combination, counts it and shows the prizes. Each round ends either in
 * another EV_ENTER or in Quit, which goes back to the stopped state so that EV_QUIT saves the
 * record and ends the program. While running, events without an entry of their own go to the
 * column grid.
 */
#include "app/main_controller.h"

#include "app/application_events.h"
#include "app/application_files.h"
#include "app/column_grid.h"
#include "app/matchday_record.h"
#include "app/objects.h"
#include "app/screens.h"
#include "app/startup.h"
#include "dialogs/help_viewer.h"
#include "dialogs/message_box.h"
#include "engine/event_queue.h"
#include "pc/dos_process.h"
#include "pc/termination.h"
#include "pc/text/text.h"
#include "screen/lines.h"
#include "screen/list_box.h"
#include "screen/packed_column.h"
#include "scrutiny/prize_screen.h"
#include "scrutiny/scrutiny_run.h"

namespace app {
namespace {

using namespace engine;

constexpr auto kNoWinningColumn = " ¡ NO SE HA INTRODUCIDO LA COLUMNA GANADORA ! "_cp850;
constexpr auto kLeave = " ¿ SALIR ? "_cp850;
constexpr auto kDefective = " COMBINACIÓN DEFECTUOSA. NO SE PUEDE ESCRUTAR "_cp850;
constexpr auto kCountFailed = " ERROR: NO SE PUDO REALIZADR EL ESCRUTINIO. "_cp850;
constexpr auto kAnotherScrutiny = " ¿ OTRO ESCRUTINIO ? "_cp850;
// The question stands 20 columns left of its place, beside the prize table.
constexpr uint8_t kBesideThePrizes = 0xEC;

constexpr screen::AttributePair kArrowBox{0x1A, 0x0F};
constexpr screen::AttributePair kBackground{0x11, 0x0F};
constexpr uint8_t kArrowUp = 0x18;
constexpr uint8_t kArrowDown = 0x19;

// Character 7 is the bell: in the stopped state an event other than start or quit only sounds it.
void Bell(EventCode) { pc::dos::WriteCharacter(0x07); }

void Quit() {
  // The event is handled after this returns, by which time the state must be stopped: kRunning has
  // no entry for EV_QUIT and would forward it to the grid.
  PostEvent(EV_QUIT, kMainController);
  MainControllerMachine().state = kControllerStopped;
}

// Stopped

// An end asked from outside (SIGTERM, a hang-up) ends the program as the user's own end does:
// the matchday record is saved first.
void EndAsAsked() {
  SaveMatchdayRecord();
  Shutdown();
}

void StartApplication(EventCode) {
  if (!LoadApplicationFiles()) {
    // The mark must come before Shutdown, which reads it to choose the exit status. The matchday
    // record is not saved on this path.
    MarkRunFailed();
    Shutdown();
  }
  // Set only after the files have loaded, so that a failed load cannot end in EndAsAsked writing
  // the record.
  pc::SetOrderlyEndRoutine(EndAsAsked);
  DrawMainScreen();
  PostEvent(EV_ENTER, kMainController);
  MainControllerMachine().state = kControllerRunning;
}

void SaveAndEnd(EventCode) {
  // Saving must come first, since Shutdown terminates the process.
  SaveMatchdayRecord();
  Shutdown();
}

// Running

void ForwardToGrid(EventCode code) { PostEvent(code, kColumnGrid); }

// Draws a 3 x 3 box with the arrow in its middle cell: for row 21 the frame covers rows 21 to 23
// and the arrow stands at column 44, row 22.
void DrawArrowBox(uint8_t row, uint8_t arrow) {
  screen::DrawFrame(43, row, 'S', 3, 3, kArrowBox, 0);
  screen::FillRun(44, static_cast<uint8_t>(row + 1), arrow, kArrowBox, 0, 1);
}

void StartEditing(EventCode) {
  PostEvent(EV_START, kColumnGrid);
  screen::SetOrigin(0, 0);
  DrawArrowBox(3, kArrowUp);
  DrawArrowBox(21, kArrowDown);
}

void Scrutinize(EventCode) {
  screen::SetOrigin(0, 0);
  // Wipes the two arrow boxes that StartEditing drew, at the same places and size; the next
  // EV_ENTER draws them again.
  screen::ClearRect(43, 3, 3, 3, kBackground, 0);
  screen::ClearRect(43, 21, 3, 3, kBackground, 0);
  screen::CloseListBox();
  // An incomplete column is not an error: answering no to leaving goes back to editing, and the
  // run is not marked as failed.
  if (!WinningColumnComplete(Matchday())) {
    if (dialogs::AskYesNo(dialogs::TwoLines(kNoWinningColumn.data(), kLeave.data())))
      Quit();
    else
      PostEvent(EV_ENTER, kMainController);
    return;
  }
  // The count is reached only when this test has passed; a defective combination ends the program
  // with the failure status.
  if (!scrutiny::TestPhase(CombinationBase())) {
    dialogs::MessageBox(dialogs::TwoLines(kDefective.data(), nullptr));
    MarkRunFailed();
    Quit();
    return;
  }
  if (!scrutiny::CountPhase(CombinationBase(),
                            screen::PackWinningColumn(WinningSigns(Matchday())))) {
    dialogs::MessageBox(dialogs::TwoLines(kCountFailed.data(), nullptr));
    // A count the user abandoned with ESC is the user's choice, not a failure.
    if (!scrutiny::CountAbandoned()) MarkRunFailed();
    Quit();
    return;
  }
  scrutiny::ShowPrizes(scrutiny::LastPrizes());
  dialogs::DialogRequest another = dialogs::OneLine(kAnotherScrutiny.data());
  another.column_offset = kBesideThePrizes;
  if (dialogs::AskYesNo(another)) {
    // The prizes are cleared before the event that opens the next round, which starts again from
    // StartEditing.
    scrutiny::ClearPrizes();
    PostEvent(EV_ENTER, kMainController);
  } else {
    Quit();
  }
}

void Leave(EventCode) { Quit(); }

void ShowHelp(EventCode) { dialogs::ShowHelp(HelpText(), 1); }

// clang-format off
constexpr EventPair kStopped[] = {
    {kDefaultCode, Bell},
    {EV_START,     StartApplication},
    {EV_QUIT,      SaveAndEnd},
    {kEndOfList,   nullptr},
};
constexpr EventPair kRunning[] = {
    {kDefaultCode,    ForwardToGrid},
    {EV_ENTER,        StartEditing},
    {EV_SCRUTINIZE,   Scrutinize},
    {EV_EXIT_REQUEST, Leave},
    {KEY_F1,          ShowHelp},
    {kEndOfList,      nullptr},
};
// clang-format on
// In state order: kControllerStopped, kControllerRunning.
constexpr const EventPair* kStates[] = {kStopped, kRunning, nullptr};

StateMachine machine{kControllerStopped, kStates};

}  // namespace

StateMachine& MainControllerMachine() { return machine; }

// Puts back the starting state, so that EV_START is accepted again.
void ResetMainController() { machine = StateMachine{kControllerStopped, kStates}; }

}  // namespace app
