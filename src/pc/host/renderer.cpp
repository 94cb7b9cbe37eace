#include "pc/host/renderer.h"

#include <string_view>
#include <vector>

#include "pc/text/cp850.h"
#include "pc/text/text.h"

namespace pc::host {
namespace {

// How many unchanged cells are written again rather than jumped over: a cursor move costs
// about as many bytes.
constexpr int kLongestRewrite = 4;

enum CursorForm : int { kUnderline, kBlock };

void AppendMove(std::string& out, int column, int row) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

bool CellBlinks(const PcScreen& screen, int index) {
  return Blinks(screen.cells[static_cast<size_t>(index) * 2 + 1], screen.blink, screen.monochrome);
}

// A blinking cell in its dark phase shows its background only: a blank, and no underline,
// which belongs to the glyph.
ShownCell CellOf(const PcScreen& screen, int index) {
  const uint8_t character = screen.cells[static_cast<size_t>(index) * 2];
  const uint8_t attribute = screen.cells[static_cast<size_t>(index) * 2 + 1];
  ShownCell cell;
  cell.style = StyleOf(attribute, screen.blink, screen.monochrome);
  const char32_t glyph = cp850::ToUnicode(character);
  cell.glyph = (glyph == 0 || cell.style.invisible) ? U' ' : glyph;
  if (!screen.blink_shown && CellBlinks(screen, index)) {
    cell.glyph = U' ';
    cell.style.underline = false;
  }
  cell.known = true;
  return cell;
}

void HideCursorWhileDrawing(std::string& out, Shadow& shadow) {
  if (shadow.cursor_visible == 0) return;
  out += "\x1b[?25l";
  shadow.cursor_visible = 0;
}

// Writes one cell at the terminal's cursor and moves the shadow's cursor on; with autowrap off
// the terminal's cursor stays in its last column, which the shadow does not try to follow.
void PutCell(std::string& out, const ShownCell& cell, TerminalSize size,
             const TerminalFeatures& features, Shadow& shadow) {
  if (shadow.attributes != cell.style) {
    AppendSgr(out, shadow.attributes, cell.style, features.colours);
    shadow.attributes = cell.style;
  }
  cp850::AppendUtf8(out, cell.glyph);
  ++shadow.column;
  if (shadow.column >= size.columns) shadow.column = -1;
}

// Brings the terminal's cursor to a cell: over a short run of cells it already shows in the
// present attributes by writing them again, else by a cursor move.
void GoTo(std::string& out, int column, int row, TerminalSize size,
          const TerminalFeatures& features, Shadow& shadow) {
  const int left = LeftMargin(size);
  const int top = TopMargin(size);
  const int target = left + column;
  if (shadow.row == top + row && shadow.column >= left && shadow.column <= target &&
      target - shadow.column <= kLongestRewrite) {
    bool rewritable = true;
    for (int c = shadow.column - left; c < column; ++c) {
      const ShownCell& shown = shadow.cells[static_cast<size_t>(row * kScreenColumns + c)];
      if (!shown.known || shadow.attributes != shown.style) rewritable = false;
    }
    if (rewritable) {
      for (int c = shadow.column - left; c < column; ++c)
        PutCell(out, shadow.cells[static_cast<size_t>(row * kScreenColumns + c)], size, features,
                shadow);
      return;
    }
  }
  AppendMove(out, target, top + row);
  shadow.column = target;
  shadow.row = top + row;
}

void ClearForPicture(std::string& out, const PcScreen& screen, TerminalSize size,
                     const TerminalFeatures& features, Shadow& shadow) {
  // The surround is black: erased in a black background (or the plain one of a monochrome
  // screen), which the terminals erase with.
  const CellStyle surround = SurroundStyle(screen.monochrome);
  AppendSgr(out, std::nullopt, surround, features.colours);
  out += "\x1b[2J";
  Shadow cleared;
  cleared.attributes = surround;
  cleared.picture_shown = true;
  cleared.size = size;
  cleared.cursor_visible = shadow.cursor_visible;  // erasing leaves the cursor as it was
  cleared.cursor_form = shadow.cursor_form;
  shadow = cleared;
}

void DrawCells(std::string& out, const PcScreen& screen, TerminalSize size,
               const TerminalFeatures& features, Shadow& shadow) {
  shadow.blinking = 0;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const int index = row * kScreenColumns + column;
      if (CellBlinks(screen, index)) ++shadow.blinking;
      const ShownCell wanted = CellOf(screen, index);
      ShownCell& shown = shadow.cells[static_cast<size_t>(index)];
      if (shown == wanted) continue;
      HideCursorWhileDrawing(out, shadow);
      GoTo(out, column, row, size, features, shadow);
      PutCell(out, wanted, size, features, shadow);
      shown = wanted;
    }
  }
}

bool CursorShown(const PcScreen& screen) {
  return (screen.cursor_shape & 0x2000) == 0 && screen.cursor_column < kScreenColumns &&
         screen.cursor_row < kScreenRows;
}

// A cursor of one or two scan lines is an underline; a thicker one is drawn as a block.
int CursorForm(uint16_t shape) {
  const int start = (shape >> 8) & 0x1F;
  const int end = shape & 0x1F;
  return end - start <= 2 ? kUnderline : kBlock;
}

// Ref: xterm ctlseqs DECSCUSR (1 blinking block, 3 blinking underline); the Linux console's
// console_codes(4) software cursor (2 underline, 6 full block).
void AppendCursorForm(std::string& out, CursorShapes shapes, int form) {
  if (shapes == CursorShapes::kDecscusr) out += form == kBlock ? "\x1b[1 q" : "\x1b[3 q";
  if (shapes == CursorShapes::kLinuxConsole) out += form == kBlock ? "\x1b[?6c" : "\x1b[?2c";
}

void DrawCursor(std::string& out, const PcScreen& screen, TerminalSize size,
                const TerminalFeatures& features, Shadow& shadow) {
  if (!CursorShown(screen)) {
    if (shadow.cursor_visible != 0) out += "\x1b[?25l";
    shadow.cursor_visible = 0;
    return;
  }
  // Without a way to tell the shape, the terminal's own shape is left as it is.
  const int form = CursorForm(screen.cursor_shape);
  if (features.cursor_shapes != CursorShapes::kNone && shadow.cursor_form != form) {
    AppendCursorForm(out, features.cursor_shapes, form);
    shadow.cursor_form = form;
  }
  const int column = LeftMargin(size) + screen.cursor_column;
  const int row = TopMargin(size) + screen.cursor_row;
  if (shadow.column != column || shadow.row != row) {
    AppendMove(out, column, row);
    shadow.column = column;
    shadow.row = row;
  }
  if (shadow.cursor_visible != 1) out += "\x1b[?25h";
  shadow.cursor_visible = 1;
}

// The message's words in lines that fit the width (a word longer than the width is cut).
std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string word(text.substr(pos, end - pos));
    pos = end + 1;
    if (static_cast<int>(word.size()) > width) word.resize(static_cast<size_t>(width));
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string TooSmallMessage(TerminalSize size, Shadow& shadow) {
  constexpr auto kMessage = "Amplíe la ventana a 80 x 25 como mínimo"_cp850;
  // The way out of a window that will not grow (pc/host/keyboard_input.cpp).
  constexpr auto kWayOut = "Ctrl+C termina"_cp850;
  std::string out = "\x1b[?25l\x1b[0m\x1b[2J";
  if (size.columns > 0 && size.rows > 0) {
    std::vector<std::string> lines = WrapWords(kMessage.view(), size.columns);
    for (std::string& line : WrapWords(kWayOut.view(), size.columns))
      lines.push_back(std::move(line));
    if (static_cast<int>(lines.size()) > size.rows) lines.resize(static_cast<size_t>(size.rows));
    const int top = (size.rows - static_cast<int>(lines.size())) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
      AppendMove(out, (size.columns - static_cast<int>(lines[i].size())) / 2,
                 top + static_cast<int>(i));
      out += cp850::ToUtf8(lines[i]);
    }
  }
  shadow = Shadow{};
  shadow.message_shown = true;
  shadow.size = size;
  shadow.cursor_visible = 0;
  return out;
}

}  // namespace

bool BlinkShownAt(std::chrono::steady_clock::time_point when) {
  return (when.time_since_epoch() / kBlinkPhase) % 2 == 0;
}

std::chrono::steady_clock::time_point NextBlinkPhase(std::chrono::steady_clock::time_point when) {
  const auto phases = when.time_since_epoch() / kBlinkPhase + 1;
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(phases * kBlinkPhase));
}

bool ScreenFits(TerminalSize size) {
  return size.columns >= kScreenColumns && size.rows >= kScreenRows;
}

int LeftMargin(TerminalSize size) { return (size.columns - kScreenColumns) / 2; }
int TopMargin(TerminalSize size) { return (size.rows - kScreenRows) / 2; }

std::string RenderFrame(const PcScreen& screen, TerminalSize size, const TerminalFeatures& features,
                        Shadow& shadow) {
  if (!ScreenFits(size)) {
    if (shadow.message_shown && shadow.size == size) return {};
    return TooSmallMessage(size, shadow);
  }
  std::string out;
  if (!shadow.picture_shown || shadow.size != size)
    ClearForPicture(out, screen, size, features, shadow);
  DrawCells(out, screen, size, features, shadow);
  DrawCursor(out, screen, size, features, shadow);
  return out;
}

}  // namespace pc::host
