#include "dialogs/message_box.h"

#include "dialogs/dialog_frame.h"
#include "dos/keyboard_wait.h"

namespace dialogs {
namespace {

constexpr uint8_t kBoxRow = 9;
constexpr uint8_t kTextRow = 10;

}  // namespace

engine::KeyCode MessageBox(const DialogRequest& request) {
  OpenDialog dialog = StartDialog(request);
  if (!SaveDialogArea(dialog)) {
    FinishDialog(dialog);
    return 0;
  }
  const uint8_t height = dialog.layout.lines == 2 ? 4 : 3;
  DrawDialogBox(dialog.layout, kBoxRow, height, kTextRow);
  const engine::KeyCode key = dos::WaitKey();
  FinishDialog(dialog);
  return key;
}

}  // namespace dialogs
