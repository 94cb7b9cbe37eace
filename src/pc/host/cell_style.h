#pragma once
// How a PC attribute byte looks in a terminal: the colours of a colour adapter, or what a
// monochrome adapter makes of the byte, and the SGR sequence that selects it.
#include <cstdint>
#include <string>

namespace pc::host {

struct CellStyle {
  bool colour = true;      // false: the monochrome adapter's terminal default colours
  uint8_t foreground = 7;  // terminal colour number 0-15 (colour adapter only)
  uint8_t background = 0;  // terminal colour number 0-15 (colour adapter only)
  bool blink = false;
  bool bold = false;       // monochrome: the intensity bit
  bool underline = false;  // monochrome: foreground 1
  bool reverse = false;    // monochrome: 0x70
  bool invisible = false;  // monochrome: 0x00, shown as a blank
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Bit 7 of the attribute blinks while the blink switch is on and selects a bright background
// while it is off.
CellStyle StyleOf(uint8_t attribute, bool blink_enabled, bool monochrome);

// Appends the SGR sequence that sets the style from any state (it starts with a reset).
void AppendSgr(std::string& out, const CellStyle& style);

}  // namespace pc::host
