/*
 * Turns a dialog request into screen coordinates and carries out the start, save, draw and finish
 * steps of a dialog. StartDialog comes first, because the layout and the caller's cursor and
 * origin it stores in OpenDialog are what the later steps work from. SaveDialogArea must succeed
 * before DrawDialogBox paints, or nothing could be put back. FinishDialog undoes the start and
 * also serves a dialog whose save failed.
 */
#include "dialogs/dialog_frame.h"

#include <algorithm>

#include "dos/strings.h"
#include "pc/text/text.h"
#include "screen/lines.h"
#include "screen/text_output.h"

namespace dialogs {
namespace {

constexpr auto kDefaultSecondLine = "Pulse una tecla"_cp850;
constexpr auto kEmpty = ""_cp850;
constexpr screen::AttributePair kBoxAttributes{0x4E, 0x0F};
constexpr screen::AttributePair kTextAttributes{0x4F, 0x0F};
constexpr int kCentreColumn = 39;
// The longest text a box can frame: its width, two more, must fit the box's byte.
constexpr size_t kLongestLaidOutText = 253;

uint8_t LaidOutLength(const uint8_t* text) {
  return static_cast<uint8_t>(std::min(dos::StringLength(text), kLongestLaidOutText));
}

// A 15-character text starts at 39 - 7 = 32. Beyond 79 characters the difference goes negative and
// wraps modulo 256 in the byte.
uint8_t TextColumn(uint8_t length) { return static_cast<uint8_t>(kCentreColumn - length / 2); }

}  // namespace

DialogLayout LayOut(const DialogRequest& request) {
  DialogLayout layout{};
  layout.lines = request.lines >= 2 ? 2 : 1;
  layout.text1 = request.text1 != nullptr ? request.text1 : kEmpty.data();
  layout.text2 = layout.text1;
  if (layout.lines == 2)
    layout.text2 = request.text2 != nullptr ? request.text2 : kDefaultSecondLine.data();
  const uint8_t length1 = LaidOutLength(layout.text1);
  const uint8_t length2 = LaidOutLength(layout.text2);
  layout.text1_column = TextColumn(length1);
  layout.text2_column = TextColumn(length2);
  const bool second_is_longer = layout.lines == 2 && length2 / 2 > length1 / 2;
  const uint8_t length = second_is_longer ? length2 : length1;
  // For lengths 20 and 24 the halves are 10 and 12, so text 2 sets the box: column 39 - 12 - 1 =
  // 26, width 26.
  layout.box_column = static_cast<uint8_t>(TextColumn(length) - 1);
  layout.box_width = static_cast<uint8_t>(length + 2);
  return layout;
}

OpenDialog StartDialog(const DialogRequest& request) {
  OpenDialog dialog{};
  // Read before HideCursor, otherwise the hidden shape would be what FinishDialog puts back.
  dialog.caller_cursor = screen::ReadCursor();
  screen::HideCursor();
  dialog.layout = LayOut(request);
  // Taken before SetOrigin replaces it.
  dialog.caller_origin = screen::OriginWord();
  screen::SetOrigin(request.column_offset, request.row_offset);
  return dialog;
}

bool SaveDialogArea(OpenDialog& dialog) {
  dialog.saved_area = screen::SaveRegion(dialog.layout.box_column, kSavedTopRow,
                                         dialog.layout.box_width, kSavedRows, 0);
  return dialog.saved_area != 0;
}

void FinishDialog(const OpenDialog& dialog) {
  if (dialog.saved_area != 0) screen::RestoreRegion(dialog.saved_area);
  screen::RestoreCursor(dialog.caller_cursor);
  screen::SetOriginWord(dialog.caller_origin);
}

void DrawDialogBox(const DialogLayout& layout, const BoxRows& rows) {
  screen::DrawFrame(layout.box_column, rows.box_row, screen::kFrameDouble, layout.box_width,
                    rows.box_height, kBoxAttributes, 0);
  screen::PrintText(layout.text1_column, rows.text_row, layout.text1, kTextAttributes, 0);
  if (layout.lines == 2)
    screen::PrintText(layout.text2_column, static_cast<uint8_t>(rows.text_row + 1), layout.text2,
                      kTextAttributes, 0);
}

}  // namespace dialogs
