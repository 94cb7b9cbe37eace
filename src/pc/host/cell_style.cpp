/*
 * Splits a PC attribute byte into a comparable style, then writes the escape sequence that moves
 * the terminal from one style to the next. StyleOf and SurroundStyle build the styles; AppendSgr
 * compares two of them and sends either the changed colours or everything after a reset. Blinking
 * is no part of a style: Blinks answers for it separately. Nothing is kept between calls, so the
 * caller has to remember which style the terminal is in.
 */
#include "pc/host/cell_style.h"

#include <array>

#include "pc/text/vga_palette.h"

namespace pc::host {
namespace {

// clang-format off
// Ref: xterm's 256colres.h: entries 16-231 are a 6 x 6 x 6 cube of these component levels,
// entries 232-255 a ramp of greys 8, 18, ... 238. Entries 0-15 follow the terminal's own palette
// and are left out.
constexpr std::array<uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
// clang-format on

constexpr Rgb FixedEntryOf256(int index) {
  if (index >= 232) {
    const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  // Needs an index of 16 or more. Entry 110 gives 94, which splits into 2, 3 and 4: levels 135,
  // 175, 215.
  const int cube = index - 16;
  return {kCubeLevels[static_cast<size_t>(cube / 36)],
          kCubeLevels[static_cast<size_t>(cube / 6 % 6)],
          kCubeLevels[static_cast<size_t>(cube % 6)]};
}

constexpr int SquaredDistance(Rgb a, Rgb b) {
  const int r = a.red - b.red;
  const int g = a.green - b.green;
  const int bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

constexpr std::array<uint8_t, 16> NearestEntries() {
  std::array<uint8_t, 16> nearest{};
  for (size_t colour = 0; colour < 16; ++colour) {
    int best = 16;
    for (int index = 16; index < 256; ++index) {
      // The strict comparison keeps the lowest entry on a tie.
      if (SquaredDistance(kVgaPalette[colour], FixedEntryOf256(index)) <
          SquaredDistance(kVgaPalette[colour], FixedEntryOf256(best)))
        best = index;
    }
    nearest[colour] = static_cast<uint8_t>(best);
  }
  return nearest;
}

constexpr std::array<uint8_t, 16> kNearestOf256 = NearestEntries();

uint8_t TerminalColour(uint8_t pc_colour) {
  return static_cast<uint8_t>(kTerminalColourOfPc[pc_colour & 7] | (pc_colour & 8));
}

CellStyle MonochromeStyle(uint8_t attribute) {
  CellStyle s;
  s.colour = false;
  // Both colours are unused here but still take part in ==. At 0 they make attribute 0x07 equal to
  // the monochrome SurroundStyle, so no sequence is sent between them.
  s.foreground = 0;
  s.background = 0;
  // Drops intensity and blink, so 0x08, 0x80 and 0x88 are invisible too, and 0x78 is reversed
  // without bold.
  const uint8_t colours = attribute & 0x77;
  if (colours == 0x00) {
    s.invisible = true;
    return s;
  }
  if (colours == 0x70) {
    s.reverse = true;
    return s;
  }
  s.bold = (attribute & 0x08) != 0;
  s.underline = (attribute & 0x07) == 0x01;
  return s;
}

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// The parameters of one colour, for the foreground (30s) or the background (40s).
void AppendColour(std::string& out, bool foreground, uint8_t pc_colour, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kSixteen: {
      const uint8_t n = TerminalColour(pc_colour);
      // Colour 12 is 94 as foreground and 104 as background.
      AppendNumber(out, (n < 8 ? 30 + n : 90 + n - 8) + (foreground ? 0 : 10));
      return;
    }
    case ColourDepth::k256:
      out += foreground ? "38;5;" : "48;5;";
      AppendNumber(out, kNearestOf256[pc_colour & 15]);
      return;
    case ColourDepth::kDirect: {
      const Rgb c = kVgaPalette[pc_colour & 15];
      out += foreground ? "38;2;" : "48;2;";
      AppendNumber(out, c.red);
      out += ';';
      AppendNumber(out, c.green);
      out += ';';
      AppendNumber(out, c.blue);
      return;
    }
  }
}

// The whole style from a reset.
void AppendFullSgr(std::string& out, const CellStyle& s, ColourDepth depth) {
  // Invisible has no parameter here; whoever writes the cell must put a blank.
  out += "\x1b[0";
  if (s.colour) {
    out += ';';
    AppendColour(out, true, s.foreground, depth);
    out += ';';
    AppendColour(out, false, s.background, depth);
  }
  if (s.bold) out += ";1";
  if (s.underline) out += ";4";
  if (s.reverse) out += ";7";
  out += 'm';
}

bool OnlyColoursDiffer(const CellStyle& a, const CellStyle& b) {
  // Comparing a recoloured copy covers every other field, including any added later.
  CellStyle recoloured = a;
  recoloured.foreground = b.foreground;
  recoloured.background = b.background;
  return a.colour && recoloured == b;
}

}  // namespace

CellStyle StyleOf(uint8_t attribute, bool blink_enabled, bool monochrome) {
  if (monochrome) return MonochromeStyle(attribute);
  CellStyle s;
  s.foreground = attribute & 0x0F;
  // 0x9F has background 1 with blink on, 9 with it off.
  s.background = blink_enabled ? (attribute >> 4) & 0x07 : attribute >> 4;
  return s;
}

bool Blinks(uint8_t attribute, bool blink_enabled, bool monochrome) {
  if (!blink_enabled || (attribute & 0x80) == 0) return false;
  // Monochrome 0x80 and 0x88 show no glyph that could blink.
  return !monochrome || (attribute & 0x77) != 0;
}

void AppendSgr(std::string& out, const std::optional<CellStyle>& from, const CellStyle& to,
               ColourDepth depth) {
  if (from == to) return;
  if (!from || !OnlyColoursDiffer(*from, to)) {
    AppendFullSgr(out, to, depth);
    return;
  }
  // At least one colour differs here, so the list is never empty; an empty one would be a reset.
  out += "\x1b[";
  if (from->foreground != to.foreground) AppendColour(out, true, to.foreground, depth);
  if (from->background != to.background) {
    if (from->foreground != to.foreground) out += ';';
    AppendColour(out, false, to.background, depth);
  }
  out += 'm';
}

CellStyle SurroundStyle(bool monochrome) {
  CellStyle s;
  if (monochrome) {
    s.colour = false;
    s.foreground = 0;
  }
  s.background = 0;
  return s;
}

}  // namespace pc::host
