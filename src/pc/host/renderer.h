#pragma once
// The frames that bring a terminal from what it shows to what the PC's display shows: a pure
// function of the PC's screen, the terminal's size and a shadow copy of the terminal, so that
// tests can read back what a terminal would show from the bytes.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "pc/host/cell_style.h"

namespace pc::host {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCells = kScreenColumns * kScreenRows;

// What the PC's display shows at one moment.
struct PcScreen {
  std::array<uint8_t, kScreenCells * 2> cells{};  // character, attribute; row by row
  uint16_t cursor_shape = 0x0607;
  uint8_t cursor_column = 0;
  uint8_t cursor_row = 0;
  bool blink = true;
  bool monochrome = false;
  // The phase of the blinking cells: their glyphs shown, or the cells drawn in their background.
  bool blink_shown = true;
};

struct TerminalSize {
  int columns = kScreenColumns;
  int rows = kScreenRows;
  friend bool operator==(TerminalSize, TerminalSize) = default;
};

// How the terminal is told the cursor's shape.
enum class CursorShapes : uint8_t {
  kNone,          // not at all: the terminal's own shape stays untouched
  kDecscusr,      // xterm's DECSCUSR (CSI n SP q), which most terminals follow
  kLinuxConsole,  // the Linux console's own (CSI ? n c); it would print DECSCUSR's final byte
};

struct TerminalFeatures {
  CursorShapes cursor_shapes = CursorShapes::kDecscusr;
  ColourDepth colours = ColourDepth::kSixteen;
};

// The VGA blinks text every 16 frames of its 70 Hz refresh: about 228 ms a phase, glyph shown,
// then blanked. The phases follow the clock, so that every frame agrees on the phase.
inline constexpr std::chrono::microseconds kBlinkPhase{228'300};
bool BlinkShownAt(std::chrono::steady_clock::time_point when);
std::chrono::steady_clock::time_point NextBlinkPhase(std::chrono::steady_clock::time_point when);

// What one terminal cell shows.
struct ShownCell {
  char32_t glyph = 0;
  CellStyle style;
  bool known = false;
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

// The shadow copy: what the terminal shows now, as far as the frames sent so far tell.
struct Shadow {
  bool picture_shown = false;  // the cells below are on the terminal
  bool message_shown = false;  // the "too small" message is
  TerminalSize size;
  std::array<ShownCell, kScreenCells> cells{};
  std::optional<CellStyle> attributes;  // the terminal's current SGR state, when known
  int column = -1;                      // the terminal's cursor, 0-based; -1 when unknown
  int row = -1;
  int cursor_visible = -1;  // -1 unknown, 0 hidden, 1 shown
  int cursor_form = -1;     // the shape last sent; -1 when none was
  int blinking = 0;         // cells of the picture that blink: while any do, phases are drawn
};

// The bytes of the next frame: only the cells that differ from the shadow (everything after a
// change of size or a fresh shadow), then the cursor. Updates the shadow to match. Empty when
// the terminal already shows the screen.
std::string RenderFrame(const PcScreen& screen, TerminalSize size, const TerminalFeatures& features,
                        Shadow& shadow);

// Whether the terminal has room for the whole screen; else it shows the "too small" message.
bool ScreenFits(TerminalSize size);

// The terminal cell that shows screen cell (0, 0), 0-based: the screen centred on the terminal.
int LeftMargin(TerminalSize size);
int TopMargin(TerminalSize size);

}  // namespace pc::host
