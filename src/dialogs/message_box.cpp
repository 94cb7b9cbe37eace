/*
 * Saves the area beneath the box before drawing it; FinishDialog runs on both paths, and 0 stands
 * for a box that was never drawn.
 */
#include "dialogs/message_box.h"

#include "dialogs/dialog_frame.h"
#include "dos/keyboard_wait.h"

namespace dialogs {

engine::KeyCode MessageBox(const DialogRequest& request) {
  OpenDialog dialog = StartDialog(request);
  if (!SaveDialogArea(dialog)) {
    FinishDialog(dialog);
    return 0;
  }
  DrawDialogBox(dialog.layout, dialog.layout.lines == 2 ? kMessageTwoLines : kMessageOneLine);
  const engine::KeyCode key = dos::WaitKey();
  FinishDialog(dialog);
  return key;
}

}  // namespace dialogs
