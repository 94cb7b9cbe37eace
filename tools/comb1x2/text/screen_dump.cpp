/*
 * Turns a raw dump of the text screen into plain text, terminal colours or a web page.
 * ReadScreenDump checks the size and copies the bytes; the three writers then walk the cells row
 * by row through CharacterAt and AttributeAt. They rely on the fixed array size and do no range
 * checks of their own. Characters pass from CP850 to UTF-8 on the way out.
 */
#include "comb1x2/text/screen_dump.h"

#include <algorithm>
#include <cstdio>

#include "comb1x2/text/html_text.h"
#include "pc/text/cp850.h"
#include "pc/text/vga_palette.h"

namespace comb1x2 {
namespace {

// Each cell takes two bytes, the character and then its attribute, so a row is 160 bytes and row 1
// starts at byte 160.
uint8_t CharacterAt(const ScreenCells& cells, size_t row, size_t column) {
  return cells[(row * kDumpColumns + column) * 2];
}
uint8_t AttributeAt(const ScreenCells& cells, size_t row, size_t column) {
  return cells[(row * kDumpColumns + column) * 2 + 1];
}

// The glyph of a cell as UTF-8 (byte 0 as a blank).
std::string Glyph(uint8_t character) {
  return pc::cp850::ToUtf8(std::string(1, static_cast<char>(character)));
}

// "\x1b[0;97;44m": foreground (bright as 90-97), background, and 5 for the blink bit.
std::string AnsiAttribute(uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string sgr =
      "\x1b[0;" +
      std::to_string((foreground & 8 ? 90 : 30) + pc::kTerminalColourOfPc[foreground & 7]) + ";" +
      std::to_string(40 + pc::kTerminalColourOfPc[background]);
  if (attribute & 0x80) sgr += ";5";
  return sgr + "m";
}

std::string CssColour(int colour) {
  const pc::Rgb rgb = pc::kVgaPalette[static_cast<size_t>(colour & 15)];
  // Room for '#', six hex digits and the terminator.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

}  // namespace

std::optional<ScreenCells> ReadScreenDump(std::span<const uint8_t> bytes) {
  // Only the exact size passes, so the copy below fills the array completely and can't overrun it.
  if (bytes.size() != kDumpBytes) return std::nullopt;
  ScreenCells cells{};
  std::copy(bytes.begin(), bytes.end(), cells.begin());
  return cells;
}

std::string DumpText(const ScreenCells& cells) {
  std::string text;
  for (size_t row = 0; row < kDumpRows; ++row) {
    std::string line;
    for (size_t column = 0; column < kDumpColumns; ++column)
      line += static_cast<char>(CharacterAt(cells, row, column));
    // The length is given because a plain literal would end at the zero byte, which counts as a
    // blank here. On a row of blanks the search returns npos, and npos + 1 is 0, so the whole line
    // goes.
    line.erase(line.find_last_not_of(std::string(" \0", 2)) + 1);
    text += pc::cp850::ToUtf8(line) + "\n";
  }
  return text;
}

std::string DumpAnsi(const ScreenCells& cells) {
  std::string text;
  for (size_t row = 0; row < kDumpRows; ++row) {
    // No attribute equals -1, so each row starts by setting its colours. It has to, because the
    // row before ended with a reset.
    int shown = -1;  // the attribute the terminal has
    for (size_t column = 0; column < kDumpColumns; ++column) {
      const uint8_t attribute = AttributeAt(cells, row, column);
      if (attribute != shown) text += AnsiAttribute(attribute);
      shown = attribute;
      text += Glyph(CharacterAt(cells, row, column));
    }
    text += "\x1b[0m\n";
  }
  return text;
}

std::string DumpHtml(const ScreenCells& cells, const std::string& title) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      HtmlEscaped(title) +
      "</title>\n<style>\n"
      "body { background: #000; margin: 0; padding: 1em; }\n"
      "pre { font-family: monospace; font-size: min(1.2em, 2.2vw); line-height: 1.15; "
      "margin: 0; }\n"
      ".b { animation: blink 0.53s step-end infinite alternate; }\n"
      "@keyframes blink { 50% { color: transparent; } }\n"
      "</style>\n</head>\n<body>\n<pre>";
  for (size_t row = 0; row < kDumpRows; ++row) {
    size_t column = 0;
    while (column < kDumpColumns) {
      const uint8_t attribute = AttributeAt(cells, row, column);
      std::string run;
      // Neighbouring cells with one attribute share a span. This loop moves the outer loop's
      // column, and it advances at least once because the first cell matches itself.
      for (; column < kDumpColumns && AttributeAt(cells, row, column) == attribute; ++column)
        run += Glyph(CharacterAt(cells, row, column));
      page += std::string("<span") + (attribute & 0x80 ? " class=\"b\"" : "") +
              " style=\"color:" + CssColour(attribute & 0x0F) +
              ";background:" + CssColour((attribute >> 4) & 0x07) + "\">" + HtmlEscaped(run) +
              "</span>";
    }
    page += "\n";
  }
  return page + "</pre>\n</body>\n</html>\n";
}

}  // namespace comb1x2
