#pragma once
// The program's screen dump (Alt+F9's dibu.dib: 25 rows of 80 cells, each a CP850 character
// and its attribute) as text to read: plain UTF-8, with the PC's colours for a terminal, or a
// page for a browser.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace comb1x2 {

inline constexpr size_t kDumpRows = 25;
inline constexpr size_t kDumpColumns = 80;
inline constexpr size_t kDumpBytes = kDumpRows * kDumpColumns * 2;

using ScreenCells = std::array<uint8_t, kDumpBytes>;

// The cells of a dump; nothing when the file is not one (not 4,000 bytes).
std::optional<ScreenCells> ReadScreenDump(std::span<const uint8_t> bytes);

// The 25 rows, without their trailing blanks.
std::string DumpText(const ScreenCells& cells);
// The 25 rows with the 16 ANSI colours of the attributes (bright foregrounds as 90-97, the blink
// bit as blink), each row ending with the attributes reset.
std::string DumpAnsi(const ScreenCells& cells);
// A self-contained page: the screen in the VGA's own colours, blinking cells blinking.
std::string DumpHtml(const ScreenCells& cells, const std::string& title);

}  // namespace comb1x2
