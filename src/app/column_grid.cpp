/*
 * Lets the user enter the winning column sign by sign, writing straight into the matchday record.
 * A two-state machine drives it: a start event opens editing, keys set signs or move the cursor,
 * and F10 or ESC goes back to idle. Handlers chain by posting an event to the grid itself and then
 * switching state, so the event is meant for the new state's table. The outcome goes to the main
 * controller from the idle state, as a column to scrutinize or a request to exit.
 */
#include "app/column_grid.h"

#include "app/application_events.h"
#include "app/matchday_record.h"
#include "app/objects.h"
#include "app/screens.h"
#include "engine/event_queue.h"
#include "pc/dos_process.h"
#include "pc/text/text.h"
#include "screen/list_box.h"
#include "screen/text_output.h"
#include "screen/video.h"

namespace app {
namespace {

using namespace engine;

constexpr screen::AttributePair kCursorField{0x2F, 0x70};
constexpr screen::AttributePair kField{0x0F, 0x0F};

// The field of each WinningColumn byte: the sign at the first, middle or last place; any other
// byte is a match not entered.
const uint8_t* FieldText(uint8_t sign) {
  static constexpr auto kOne = "1    "_cp850;
  static constexpr auto kX = "  X  "_cp850;
  static constexpr auto kTwo = "    2"_cp850;
  static constexpr auto kBlank = "     "_cp850;
  switch (sign) {
    case kSignOne: return kOne.data();
    case kSignX: return kX.data();
    case kSignTwo: return kTwo.data();
    default: return kBlank.data();
  }
}

uint16_t cursor = 0;

void WithGridOrigin(void (*draw)()) {
  const uint16_t saved = screen::OriginWord();
  screen::SetOrigin(kGridOriginColumn, kGridOriginRow);
  draw();
  screen::SetOriginWord(saved);
}

void Redraw() {
  WithGridOrigin([] {
    const MatchdayRecord& record = Matchday();
    for (uint16_t m = 0; m < screen::kMatches; ++m)
      screen::PrintText(kGridFieldColumn, kGridRows[m], FieldText(record.winning[m]),
                        m == cursor ? kCursorField : kField, 0);
  });
}

void Bell(EventCode) { pc::dos::WriteCharacter(0x07); }

// Idle

void BeginEditing(EventCode) {
  screen::CloseListBox();
  // Idle has no entry for EV_ENTER, so the event has to be handled after the state below is set;
  // ShowGrid then answers it.
  PostEvent(EV_ENTER, kColumnGrid);
  ColumnGridMachine().state = kGridEditing;
}

void HandOverColumn(EventCode) {
  WithGridOrigin([] {
    // Repaints the fields in the plain colours, which takes the highlight off the match the cursor
    // is still on.
    for (uint8_t row : kGridRows)
      screen::PaintRect(kGridFieldColumn, row, kGridFieldWidth, 1, kField, 0);
  });
  PostEvent(EV_SCRUTINIZE, kMainController);
}

void GiveUp(EventCode) { PostEvent(EV_EXIT_REQUEST, kMainController); }

// Editing

void ShowGrid(EventCode) {
  const uint16_t saved = screen::OriginWord();
  screen::SetOrigin(55, 16);
  screen::OpenListBox(KeyLegend(), 0, 0, 0);
  screen::SetOriginWord(saved);
  screen::HideCursor();
  cursor = 0;
  Redraw();
}

void SignKey(EventCode code) {
  uint8_t sign = 0;
  switch (code) {
    case '1': sign = kSignOne; break;
    case 'X':
    case 'x': sign = kSignX; break;
    case '2': sign = kSignTwo; break;
    default: return;  // other keys do nothing, not even a sound
  }
  Matchday().winning[cursor] = sign;
  // Moving on goes through NextMatch, whose redraw also shows the new sign. At the last match,
  // cursor 14, the sign goes into winning[14] and the cursor wraps to 0.
  PostEvent(KEY_DOWN, kColumnGrid);
}

void NextMatch(EventCode) {
  cursor = cursor == screen::kMatches - 1 ? 0 : cursor + 1;
  Redraw();
}

void PreviousMatch(EventCode) {
  cursor = cursor == 0 ? screen::kMatches - 1 : cursor - 1;
  Redraw();
}

void Confirm(EventCode) {
  PostEvent(EV_COLUMN_READY, kColumnGrid);
  ColumnGridMachine().state = kGridIdle;
}

// Signs already typed stay in the matchday record, since SignKey writes them there directly and
// nothing here puts the old ones back.
void Cancel(EventCode) {
  PostEvent(EV_COLUMN_CANCEL, kColumnGrid);
  ColumnGridMachine().state = kGridIdle;
}

// clang-format off
constexpr EventPair kIdle[] = {
    {kDefaultCode,     Bell},
    {EV_START,         BeginEditing},
    {EV_COLUMN_READY,  HandOverColumn},
    {EV_COLUMN_CANCEL, GiveUp},
    {kEndOfList,       nullptr},
};
constexpr EventPair kEditing[] = {
    {kDefaultCode, SignKey},
    {EV_ENTER,     ShowGrid},
    {KEY_ESC,      Cancel},
    {KEY_ENTER,    NextMatch},
    {KEY_DOWN,     NextMatch},
    {KEY_UP,       PreviousMatch},
    {KEY_F10,      Confirm},
    {kEndOfList,   nullptr},
};
// clang-format on
// In state order: kGridIdle, kGridEditing.
constexpr const EventPair* kStates[] = {kIdle, kEditing, nullptr};

StateMachine machine{kGridIdle, kStates};

}  // namespace

StateMachine& ColumnGridMachine() { return machine; }
uint16_t GridCursor() { return cursor; }

void ResetColumnGrid() {
  machine.state = kGridIdle;
  cursor = 0;
}

}  // namespace app
