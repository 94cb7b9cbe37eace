/*
 * Grows a size to hold the screen and spells sizes as escape sequences.
 */
#include "pc/host/window_size_request.h"

#include <algorithm>

namespace pc::host {

std::optional<TerminalSize> RoomToAskFor(TerminalSize found) {
  if (ScreenFits(found)) return std::nullopt;
  // Each side grows alone: 60 x 40 becomes 80 x 40.
  return TerminalSize{std::max(found.columns, kScreenColumns), std::max(found.rows, kScreenRows)};
}

std::string WindowSizeRequest(TerminalSize size) {
  return "\x1b[8;" + std::to_string(size.rows) + ';' + std::to_string(size.columns) + 't';
}

}  // namespace pc::host
