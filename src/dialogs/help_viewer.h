#pragma once
// The paged help viewer: a help text over the whole screen, PgUp and PgDn turning its pages until
// ESC closes it and the screen beneath comes back.
#include <cstdint>
#include <span>

namespace dialogs {

// A help text: page records, each the separator 0x00, the page number (1-255) and the page's
// characters (0x01 starts a new line), then the end mark 0x00 0x00. The text is read up to its
// end mark, and never past its last byte.
using HelpText = std::span<const uint8_t>;

inline constexpr uint8_t kHelpSeparator = 0x00;
inline constexpr uint8_t kHelpNewLine = 0x01;

// Shows the text from the first page (the last one when it asks for more) until ESC. The screen,
// the cursor and the origin are as they were afterwards; when the screen cannot be saved nothing
// is drawn at all.
void ShowHelp(HelpText text, uint8_t first_page);

}  // namespace dialogs
