#include "pc/host/cell_style.h"

#include <array>

namespace pc::host {
namespace {

// clang-format off
// Ref: IBM CGA colour numbering (bit 0 blue, bit 1 green, bit 2 red) against the ANSI/ECMA-48
// SGR colour numbering (bit 0 red, bit 1 green, bit 2 blue): red and blue change places.
constexpr std::array<uint8_t, 8> kTerminalColourOfPc = {
  // black blue green cyan red magenta brown/yellow light grey/white
  0,       4,   2,    6,   1,  5,      3,           7,
};
// clang-format on

uint8_t TerminalColour(uint8_t pc_colour) {
  return static_cast<uint8_t>(kTerminalColourOfPc[pc_colour & 7] | (pc_colour & 8));
}

CellStyle MonochromeStyle(uint8_t attribute, bool blink_enabled) {
  CellStyle s;
  s.colour = false;
  s.foreground = 0;
  s.background = 0;
  const uint8_t colours = attribute & 0x77;
  if (colours == 0x00) {
    s.invisible = true;
    return s;
  }
  s.blink = blink_enabled && (attribute & 0x80) != 0;
  if (colours == 0x70) {
    s.reverse = true;
    return s;
  }
  s.bold = (attribute & 0x08) != 0;
  s.underline = (attribute & 0x07) == 0x01;
  return s;
}

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

CellStyle StyleOf(uint8_t attribute, bool blink_enabled, bool monochrome) {
  if (monochrome) return MonochromeStyle(attribute, blink_enabled);
  CellStyle s;
  s.foreground = TerminalColour(attribute & 0x0F);
  if (blink_enabled) {
    s.background = TerminalColour((attribute >> 4) & 0x07);
    s.blink = (attribute & 0x80) != 0;
  } else {
    s.background = TerminalColour(attribute >> 4);
  }
  return s;
}

void AppendSgr(std::string& out, const CellStyle& s) {
  out += "\x1b[0";
  if (s.colour) {
    out += ';';
    AppendNumber(out, s.foreground < 8 ? 30 + s.foreground : 90 + s.foreground - 8);
    out += ';';
    AppendNumber(out, s.background < 8 ? 40 + s.background : 100 + s.background - 8);
  }
  if (s.bold) out += ";1";
  if (s.underline) out += ";4";
  if (s.blink) out += ";5";
  if (s.reverse) out += ";7";
  out += 'm';
}

}  // namespace pc::host
