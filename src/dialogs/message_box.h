#pragma once
// The three centred dialogs: the message box (waits for any key), the yes/no question and the
// notice (stays until closed).
#include <cstdint>

#include "engine/events.h"

namespace dialogs {

// What every dialog takes. With one line the second text is the first again. With two lines a
// null second text stands for the default second line "Pulse una tecla".
struct DialogRequest {
  const uint8_t* text1 = nullptr;
  const uint8_t* text2 = nullptr;
  uint16_t lines = 1;
  uint8_t column_offset = 0;  // the dialog's origin; added to coordinates modulo 256
  uint8_t row_offset = 0;
};

// The message box and the question give back the caller's screen, cursor and origin.
// The key that closed the box; 0 when it could not be shown.
engine::KeyCode MessageBox(const DialogRequest& request);
// True for yes. A question that cannot be shown (no memory for the area beneath it) counts as
// yes, three times in a row at most: the next unshown one counts as no, so that a caller retrying
// on yes gives up while memory stays exhausted. Alt+D runs the shell program and keeps waiting.
bool AskYesNo(const DialogRequest& request);
// The notice stays on the screen, with the origin at its offset and the cursor hidden, until
// CloseNotice or the next OpenNotice (which drops the first without restoring beneath it).
void OpenNotice(const DialogRequest& request);
void CloseNotice();

// Shorthands for the common requests at the standard place.
inline DialogRequest OneLine(const uint8_t* text) { return {text, text, 1, 0, 0}; }
inline DialogRequest TwoLines(const uint8_t* text1, const uint8_t* text2) {
  return {text1, text2, 2, 0, 0};
}

void ResetDialogs();

}  // namespace dialogs
