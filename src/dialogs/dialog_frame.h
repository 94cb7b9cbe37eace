#pragma once
// What the three dialogs share: the texts and lines of a request, the centred layout, the saved
// area beneath the box, and the box with its texts.
#include <cstdint>

#include "dialogs/message_box.h"
#include "screen/saved_areas.h"
#include "screen/video.h"

namespace dialogs {

struct DialogLayout {
  const uint8_t* text1;
  const uint8_t* text2;
  uint8_t lines;  // 1 or 2
  uint8_t text1_column;
  uint8_t text2_column;
  uint8_t box_column;
  uint8_t box_width;
};

// Request to layout: lines 0 as 1, more than 2 as 2, a missing second text as the default one.
// A text's column is 39 - length / 2; the box follows the longer text (text 1 on a tie), one
// column to the left of it and two wider.
DialogLayout LayOut(const DialogRequest& request);

// A dialog that has been started: the origin at its offset, the cursor hidden, and once saved the
// area beneath it (saved_area 0 before, or when that failed).
struct OpenDialog {
  DialogLayout layout;
  screen::RegionHandle saved_area;
  uint16_t caller_origin;
  screen::SavedCursor caller_cursor;
};

// The start every dialog makes; the caller's cursor and origin are remembered for the dialogs
// that give them back.
OpenDialog StartDialog(const DialogRequest& request);
// Saves the area beneath the dialog on page 0; false when no memory block could be had (the
// memory message has been shown).
bool SaveDialogArea(OpenDialog& dialog);
// Puts back the caller's cursor and origin; the area beneath is restored first when it was saved.
void FinishDialog(const OpenDialog& dialog);

// Where a dialog's box and texts go, in rows relative to its offset. Every dialog saves rows 9 to
// 15, the most any of them covers.
struct BoxRows {
  uint8_t box_row;
  uint8_t box_height;
  uint8_t text_row;  // text 1; text 2 is on the row below
};
inline constexpr uint8_t kSavedTopRow = 9;
inline constexpr uint8_t kSavedRows = 7;
// clang-format off
inline constexpr BoxRows kMessageOneLine   {9,  3, 10};
inline constexpr BoxRows kMessageTwoLines  {9,  4, 10};
inline constexpr BoxRows kQuestionOneLine  {10, 6, 11};
inline constexpr BoxRows kQuestionTwoLines {9,  7, 10};
// clang-format on

// The box (double frame, blanks) and the texts.
void DrawDialogBox(const DialogLayout& layout, const BoxRows& rows);

}  // namespace dialogs
