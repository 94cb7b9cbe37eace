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

// The box (double frame, blanks) at box_row, and the texts from text_row downwards.
void DrawDialogBox(const DialogLayout& layout, uint8_t box_row, uint8_t box_height,
                   uint8_t text_row);

// The rows the dialogs use, relative to their offset.
inline constexpr uint8_t kSavedTopRow = 9;
inline constexpr uint8_t kSavedRows = 7;

}  // namespace dialogs
