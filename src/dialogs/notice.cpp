#include "dialogs/dialog_frame.h"
#include "dialogs/dialogs_internal.h"
#include "dialogs/message_box.h"
#include "dos/memory_blocks.h"

namespace dialogs {
namespace {

// The area beneath the notice on the screen; 0 when none is open.
screen::RegionHandle open_notice = 0;

}  // namespace

void OpenNotice(const DialogRequest& request) {
  OpenDialog dialog = StartDialog(request);
  // A notice still open gives way without its background being put back.
  if (open_notice != 0) dos::FreeBlock(open_notice);
  open_notice = 0;
  if (!SaveDialogArea(dialog)) return;
  open_notice = dialog.saved_area;
  // A notice is laid out as a message box.
  DrawDialogBox(dialog.layout, dialog.layout.lines == 2 ? kMessageTwoLines : kMessageOneLine);
}

void CloseNotice() {
  if (open_notice == 0) return;
  screen::RestoreRegion(open_notice);
  open_notice = 0;
}

void ResetNoticeState() { open_notice = 0; }

void ResetDialogs() {
  ResetQuestion();
  ResetNoticeState();
}

}  // namespace dialogs
