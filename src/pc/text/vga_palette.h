#pragma once
// The 16 colours of the PC's text attributes: the VGA's own values, and the ANSI terminal colour
// number of each. Shared by the terminal's renderer and the tool's screen dumps.
#include <array>
#include <cstdint>

namespace pc {

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// clang-format off
// Ref: IBM CGA colour numbering (bit 0 blue, bit 1 green, bit 2 red) against the ANSI/ECMA-48
// SGR colour numbering (bit 0 red, bit 1 green, bit 2 blue): red and blue change places.
constexpr std::array<uint8_t, 8> kTerminalColourOfPc = {
  // black blue green cyan red magenta brown/yellow light grey/white
  0,       4,   2,    6,   1,  5,      3,           7,
};

// Ref: IBM VGA default text-mode palette (the DAC values of the 16 attribute colours, 6 bits a
// component scaled to 8: 0x00, 0x55, 0xAA, 0xFF); colour 6 is brown, not dark yellow.
constexpr std::array<Rgb, 16> kVgaPalette = {{
  {0x00, 0x00, 0x00},  // black
  {0x00, 0x00, 0xAA},  // blue
  {0x00, 0xAA, 0x00},  // green
  {0x00, 0xAA, 0xAA},  // cyan
  {0xAA, 0x00, 0x00},  // red
  {0xAA, 0x00, 0xAA},  // magenta
  {0xAA, 0x55, 0x00},  // brown
  {0xAA, 0xAA, 0xAA},  // light grey
  {0x55, 0x55, 0x55},  // dark grey
  {0x55, 0x55, 0xFF},  // light blue
  {0x55, 0xFF, 0x55},  // light green
  {0x55, 0xFF, 0xFF},  // light cyan
  {0xFF, 0x55, 0x55},  // light red
  {0xFF, 0x55, 0xFF},  // light magenta
  {0xFF, 0xFF, 0x55},  // yellow
  {0xFF, 0xFF, 0xFF},  // white
}};
// clang-format on

}  // namespace pc
