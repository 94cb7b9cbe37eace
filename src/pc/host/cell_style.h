#pragma once
// How a PC attribute byte looks in a terminal: the colours of a colour adapter, or what a
// monochrome adapter makes of the byte, and the SGR sequences that select it at the colour depth
// the terminal has.
#include <cstdint>
#include <optional>
#include <string>

namespace pc::host {

// How the terminal is told a colour.
enum class ColourDepth : uint8_t {
  kSixteen,  // the 16 ANSI colour numbers, painted in the terminal's own palette
  k256,      // the nearest entries of xterm's fixed 256-colour palette (CSI 38;5;n m)
  kDirect,   // the VGA palette itself (CSI 38;2;r;g;b m)
};

struct CellStyle {
  bool colour = true;      // false: the monochrome adapter's terminal default colours
  uint8_t foreground = 7;  // PC colour 0-15 (colour adapter only)
  uint8_t background = 0;  // PC colour 0-15 (colour adapter only)
  bool bold = false;       // monochrome: the intensity bit
  bool underline = false;  // monochrome: foreground 1
  bool reverse = false;    // monochrome: 0x70
  bool invisible = false;  // monochrome: 0x00, shown as a blank
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Bit 7 of the attribute blinks while the blink switch is on and selects a bright background
// while it is off.
CellStyle StyleOf(uint8_t attribute, bool blink_enabled, bool monochrome);

// Whether the cell's glyph blinks: bit 7 with the blink switch on, on a visible cell.
bool Blinks(uint8_t attribute, bool blink_enabled, bool monochrome);

// Appends the SGR sequence that brings the terminal from `from` (nullopt: not known) to `to`.
// Where only colours differ, only the colours that differ are sent; otherwise it starts with a
// reset. Appends nothing when the two are the same.
void AppendSgr(std::string& out, const std::optional<CellStyle>& from, const CellStyle& to,
               ColourDepth depth);

// The style the surround of the screen is erased in: black, or the plain monochrome one.
CellStyle SurroundStyle(bool monochrome);

}  // namespace pc::host
