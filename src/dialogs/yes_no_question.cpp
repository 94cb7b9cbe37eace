#include "dialogs/dialog_frame.h"
#include "dialogs/dialogs_internal.h"
#include "dialogs/message_box.h"
#include "dos/child_programs.h"
#include "dos/keyboard_wait.h"
#include "pc/text/text.h"
#include "screen/lines.h"
#include "screen/text_output.h"

namespace dialogs {
namespace {

constexpr auto kYesLabel = "SI"_cp850;
constexpr auto kNoLabel = "NO"_cp850;
constexpr auto kShellProgram = "ZDOS.MAR"_cp850;
constexpr auto kShellTail = "   "_cp850;
constexpr uint16_t kShellDirectory = 6;

constexpr uint8_t kButtonRow = 12;
constexpr uint8_t kButtonWidth = 6;
constexpr uint8_t kButtonHeight = 3;
constexpr uint8_t kYesColumn = 30;
constexpr uint8_t kNoColumn = 41;
constexpr uint8_t kLabelInset = 2;
constexpr screen::AttributePair kSelectedFrame{0x4E, 0x70};
constexpr screen::AttributePair kSelectedLabel{0x4F, 0x70};
constexpr screen::AttributePair kOtherButton{0x48, 0x0F};

// A question that cannot be shown counts as yes, and a caller that retries on yes would retry
// for ever while memory stays exhausted: after this many unshown yeses in a row, the next
// unshown answer is no.
constexpr int kUnshownYesLimit = 3;
int unshown_yes_in_a_row = 0;

bool AnswerUnshown() {
  if (unshown_yes_in_a_row >= kUnshownYesLimit) {
    unshown_yes_in_a_row = 0;
    return false;
  }
  ++unshown_yes_in_a_row;
  return true;
}

void DrawButton(uint8_t column, const uint8_t* label, bool selected) {
  const uint8_t style = selected ? screen::kFrameDouble : screen::kFrameSingle;
  screen::DrawFrame(column, kButtonRow, style, kButtonWidth, kButtonHeight,
                    selected ? kSelectedFrame : kOtherButton, 0);
  screen::PrintText(static_cast<uint8_t>(column + kLabelInset), kButtonRow + 1, label,
                    selected ? kSelectedLabel : kOtherButton, 0);
}

void DrawButtons(bool yes_selected) {
  DrawButton(kYesColumn, kYesLabel.data(), yes_selected);
  DrawButton(kNoColumn, kNoLabel.data(), !yes_selected);
}

void RunShell() {
  dos::RunProgram(kShellProgram.data(), kShellDirectory, dos::kScreenSavedAndCleared,
                  kShellTail.data());
}

// Waits until a key answers; the arrows and Tab move the selection, Alt+D runs the shell.
bool WaitForAnswer() {
  bool yes_selected = true;
  for (;;) {
    DrawButtons(yes_selected);
    switch (dos::WaitKey()) {
      case engine::KEY_ENTER: return yes_selected;
      case engine::KEY_ESC: return false;
      case 'S':
      case 's': return true;
      case 'N':
      case 'n': return false;
      case engine::KEY_LEFT: yes_selected = true; break;
      case engine::KEY_RIGHT: yes_selected = false; break;
      case engine::KEY_TAB: yes_selected = !yes_selected; break;
      case engine::KEY_ALT_D: RunShell(); break;
      default: break;
    }
  }
}

}  // namespace

bool AskYesNo(const DialogRequest& request) {
  OpenDialog dialog = StartDialog(request);
  if (!SaveDialogArea(dialog)) {
    FinishDialog(dialog);
    return AnswerUnshown();
  }
  unshown_yes_in_a_row = 0;
  DrawDialogBox(dialog.layout, dialog.layout.lines == 2 ? kQuestionTwoLines : kQuestionOneLine);
  const bool yes = WaitForAnswer();
  FinishDialog(dialog);
  return yes;
}

void ResetQuestion() { unshown_yes_in_a_row = 0; }

}  // namespace dialogs
