#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp850.h"
#include "pc/host/renderer.h"
#include "pc/utf8.h"

namespace {

using pc::host::PcScreen;
using pc::host::RenderFrame;
using pc::host::Shadow;
using pc::host::TerminalFeatures;
using pc::host::TerminalSize;

// The attributes a terminal keeps for a cell, in SGR terms.
struct Sgr {
  int foreground = 39;  // 39 and 49: the terminal's default colours
  int background = 49;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const Sgr&, const Sgr&) = default;
};

struct ModelCell {
  char32_t glyph = U' ';
  Sgr sgr;
  bool written = false;  // set by text output since the last ForgetWrites
};

// A small terminal that understands what the renderer may send (cursor moves, SGR, erase,
// cursor visibility and shape) with autowrap off, and fails the test on anything else.
struct TerminalModel {
  TerminalModel(int columns, int rows)
      : columns(columns), rows(rows), cells(static_cast<size_t>(columns * rows)) {}

  void Feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == 0x1B) {
        i = Control(bytes, i);
        continue;
      }
      const pc::utf8::Decoded d = pc::utf8::Decode(bytes.substr(i));
      ASSERT_GT(d.length, 0u) << "not UTF-8 at byte " << i;
      Put(d.code_point);
      i += d.length;
    }
  }

  size_t Control(std::string_view b, size_t i) {
    EXPECT_LT(i + 1, b.size());
    EXPECT_EQ(b[i + 1], '[') << "only CSI sequences are expected";
    size_t j = i + 2;
    const bool private_mode = j < b.size() && b[j] == '?';
    if (private_mode) ++j;
    std::vector<int> params;
    int value = 0;
    bool any = false;
    while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';')) {
      if (b[j] == ';') {
        params.push_back(any ? value : 0);
        value = 0;
        any = false;
      } else {
        value = value * 10 + (b[j] - '0');
        any = true;
      }
      ++j;
    }
    params.push_back(any ? value : 0);
    bool space = false;
    if (j < b.size() && b[j] == ' ') {
      space = true;
      ++j;
    }
    EXPECT_LT(j, b.size()) << "sequence cut short";
    if (j >= b.size()) return j;
    const char final_byte = b[j];
    if (space && final_byte == 'q') {
      cursor_form = params[0];
    } else if (private_mode && final_byte == 'c') {
      linux_cursor = params[0];
    } else if (private_mode && (final_byte == 'h' || final_byte == 'l')) {
      if (params[0] == 25) cursor_visible = final_byte == 'h';
    } else if (final_byte == 'H') {
      row = (params.size() > 0 && params[0] > 0 ? params[0] : 1) - 1;
      column = (params.size() > 1 && params[1] > 0 ? params[1] : 1) - 1;
    } else if (final_byte == 'm') {
      for (const int p : params) ApplySgr(p);
    } else if (final_byte == 'J' && params[0] == 2) {
      for (ModelCell& c : cells) c = ModelCell{U' ', Sgr{39, sgr.background}, false};
      ++erases;
    } else {
      ADD_FAILURE() << "unexpected sequence ending in '" << final_byte << "'";
    }
    return j + 1;
  }

  void ApplySgr(int p) {
    if (p == 0) sgr = Sgr{};
    else if (p == 1) sgr.bold = true;
    else if (p == 4) sgr.underline = true;
    else if (p == 5) sgr.blink = true;
    else if (p == 7) sgr.reverse = true;
    else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) sgr.foreground = p;
    else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) sgr.background = p;
    else ADD_FAILURE() << "unexpected SGR " << p;
  }

  void Put(char32_t glyph) {
    ASSERT_TRUE(column >= 0 && column < columns && row >= 0 && row < rows)
        << "text outside the terminal at " << column << "," << row;
    ModelCell& c = At(column, row);
    c = {glyph, sgr, true};
    if (column < columns - 1) ++column;  // autowrap off: the last column is written again
  }

  ModelCell& At(int c, int r) { return cells[static_cast<size_t>(r * columns + c)]; }

  std::string Text(int c, int r, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) pc::utf8::Append(out, At(c + i, r).glyph);
    return out;
  }

  int Written() const {
    int n = 0;
    for (const ModelCell& c : cells) n += c.written ? 1 : 0;
    return n;
  }
  void ForgetWrites() {
    for (ModelCell& c : cells) c.written = false;
    erases = 0;
  }

  int columns;
  int rows;
  std::vector<ModelCell> cells;
  int column = 0;
  int row = 0;
  Sgr sgr;
  bool cursor_visible = true;
  int cursor_form = 0;   // DECSCUSR
  int linux_cursor = 0;  // the Linux console's CSI ? n c
  int erases = 0;
};

void SetCell(PcScreen& s, int column, int row, uint8_t character, uint8_t attribute) {
  const size_t i = static_cast<size_t>(row * 80 + column) * 2;
  s.cells[i] = character;
  s.cells[i + 1] = attribute;
}

PcScreen Filled(uint8_t character, uint8_t attribute) {
  PcScreen s;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) SetCell(s, c, r, character, attribute);
  s.cursor_shape = 0x2000;
  return s;
}

// A renderer and the terminal it draws on.
struct Display {
  explicit Display(TerminalSize size = {80, 25}) : size(size), terminal(size.columns, size.rows) {}
  std::string Show(const PcScreen& screen) {
    const std::string bytes = RenderFrame(screen, size, features, shadow);
    terminal.Feed(bytes);
    return bytes;
  }
  void Resize(TerminalSize to) {
    size = to;
    terminal = TerminalModel(to.columns, to.rows);
  }
  TerminalSize size;
  TerminalFeatures features;
  Shadow shadow;
  TerminalModel terminal;
};

TEST(Renderer, ShowsEveryCp850ByteAsItsGlyphAndTheGlyphLeadsBackToTheByte) {
  PcScreen screen = Filled(' ', 0x07);
  for (int b = 0; b < 256; ++b) SetCell(screen, b % 80, b / 80, static_cast<uint8_t>(b), 0x07);
  Display display;
  display.Show(screen);
  for (int b = 0; b < 256; ++b) {
    const char32_t glyph = display.terminal.At(b % 80, b / 80).glyph;
    if (b == 0) {
      EXPECT_EQ(glyph, U' ') << "byte 0x00 shows as a blank";
      continue;
    }
    const auto back = pc::cp850::FromUnicode(glyph);
    ASSERT_TRUE(back.has_value()) << "byte " << b << " gave U+" << std::hex << static_cast<uint32_t>(glyph);
    // The control bytes 0x14 and 0x15 show the pilcrow and the section sign, which the upper
    // half has too (0xF4, 0xF5): those glyphs lead back to the upper-half byte.
    const bool shared_glyph = b == 0x14 || b == 0x15;
    EXPECT_EQ(*back, shared_glyph ? b + 0xE0 : b)
        << "byte " << b << " gave U+" << std::hex << static_cast<uint32_t>(glyph);
  }
}

TEST(Renderer, ShowsTheGlyphsOfTheProgramsScreens) {
  PcScreen screen = Filled(' ', 0x1E);
  const uint8_t row[] = {0x18, 0x19, 0xBA, 0xCE, 0xA4, 0xE0, 0x00, 0x7F, 0x10, 0xC9, 0xCD, 'A'};
  for (size_t i = 0; i < sizeof row; ++i) SetCell(screen, static_cast<int>(i), 3, row[i], 0x1E);
  Display display;
  display.Show(screen);
  EXPECT_EQ(display.terminal.Text(0, 3, 12), "↑↓║╬ñÓ ⌂►╔═A");
}

TEST(Renderer, ColoursFollowThePcPaletteWithRedAndBlueSwapped) {
  struct Row {
    uint8_t attribute;
    bool blink_switch;
    int foreground;
    int background;
    bool blink;
  };
  constexpr Row kRows[] = {
      {0x1E, true, 93, 44, false},   // yellow on blue: the main screen
      {0x4E, true, 93, 41, false},   // yellow on red: message boxes
      {0x4F, true, 97, 41, false},   // white on red
      {0x1A, true, 92, 44, false},   // bright green on blue
      {0x07, true, 37, 40, false},
      {0x00, true, 30, 40, false},   // black on black stays black, not the default colours
      {0x70, true, 30, 47, false},
      {0x6C, true, 91, 43, false},   // light red on brown
      {0x35, true, 35, 46, false},   // magenta on cyan
      {0x9E, true, 93, 44, true},    // bit 7 blinks while the switch is on
      {0x9E, false, 93, 104, false}, // and brightens the background while it is off
      {0xCF, false, 97, 101, false},
  };
  for (const Row& row : kRows) {
    PcScreen screen = Filled('x', row.attribute);
    screen.blink = row.blink_switch;
    Display display;
    display.Show(screen);
    const Sgr& sgr = display.terminal.At(40, 12).sgr;
    EXPECT_EQ(sgr.foreground, row.foreground) << std::hex << "attribute 0x" << int{row.attribute};
    EXPECT_EQ(sgr.background, row.background) << std::hex << "attribute 0x" << int{row.attribute};
    EXPECT_EQ(sgr.blink, row.blink) << std::hex << "attribute 0x" << int{row.attribute};
    EXPECT_FALSE(sgr.bold || sgr.underline || sgr.reverse);
  }
}

TEST(Renderer, MonochromeAttributesLookAsOnAMonochromeAdapter) {
  struct Row {
    uint8_t attribute;
    bool bold;
    bool underline;
    bool blink;
    bool reverse;
    bool visible;
  };
  constexpr Row kRows[] = {
      {0x07, false, false, false, false, true},
      {0x0F, true, false, false, false, true},
      {0x01, false, true, false, false, true},
      {0x09, true, true, false, false, true},
      {0x70, false, false, false, true, true},
      {0x87, false, false, true, false, true},
      {0xF0, false, false, true, true, true},
      {0x00, false, false, false, false, false},
      {0x88, false, false, false, false, false},
  };
  for (const Row& row : kRows) {
    PcScreen screen = Filled('M', row.attribute);
    screen.monochrome = true;
    Display display;
    display.Show(screen);
    const ModelCell& cell = display.terminal.At(10, 10);
    const std::string what = "attribute " + std::to_string(row.attribute);
    EXPECT_EQ(cell.sgr.foreground, 39) << what << ": monochrome sends no colours";
    EXPECT_EQ(cell.sgr.background, 49) << what;
    EXPECT_EQ(cell.sgr.bold, row.bold) << what;
    EXPECT_EQ(cell.sgr.underline, row.underline) << what;
    EXPECT_EQ(cell.sgr.blink, row.blink) << what;
    EXPECT_EQ(cell.sgr.reverse, row.reverse) << what;
    EXPECT_EQ(cell.glyph, row.visible ? U'M' : U' ') << what;
  }
}

TEST(Renderer, LaterFramesSendOnlyTheCellsThatChanged) {
  PcScreen screen = Filled(' ', 0x1E);
  Display display;
  display.Show(screen);
  EXPECT_EQ(display.terminal.Written(), 80 * 25);

  display.terminal.ForgetWrites();
  EXPECT_EQ(display.Show(screen), "") << "an unchanged screen sends nothing";

  SetCell(screen, 40, 12, 0xCE, 0x4F);
  SetCell(screen, 79, 24, '*', 0x1E);  // the bottom-right cell, which autowrap would scroll
  display.Show(screen);
  EXPECT_EQ(display.terminal.Written(), 2);
  EXPECT_EQ(display.terminal.erases, 0);
  EXPECT_EQ(display.terminal.Text(40, 12, 1), "╬");
  EXPECT_EQ(display.terminal.At(40, 12).sgr.background, 41);
  EXPECT_EQ(display.terminal.Text(79, 24, 1), "*");
  EXPECT_EQ(display.terminal.At(79, 24).sgr.foreground, 93);
}

TEST(Renderer, CellsCloseTogetherComeOutRightWhetherJumpedOrRewritten) {
  PcScreen screen = Filled('.', 0x1E);
  Display display;
  display.Show(screen);
  // Changes with gaps of 1, 3, 4, 5 and 10 cells, some in other colours, across a row end.
  const int columns[] = {2, 4, 8, 13, 19, 30, 78, 79};
  for (const int c : columns) SetCell(screen, c, 5, 'o', c % 2 ? 0x4F : 0x1E);
  SetCell(screen, 0, 6, 'n', 0x1E);
  display.terminal.ForgetWrites();
  display.Show(screen);
  for (int c = 0; c < 80; ++c) {
    const bool changed = std::find(std::begin(columns), std::end(columns), c) != std::end(columns);
    EXPECT_EQ(display.terminal.At(c, 5).glyph, changed ? U'o' : U'.') << "column " << c;
    EXPECT_EQ(display.terminal.At(c, 5).sgr.background, changed && c % 2 ? 41 : 44)
        << "column " << c;
  }
  EXPECT_EQ(display.terminal.Text(0, 6, 2), "n.");
}

TEST(Renderer, TheBlinkSwitchRedrawsTheBlinkingCells) {
  PcScreen screen = Filled(' ', 0x1E);
  SetCell(screen, 5, 5, 'B', 0x9E);
  Display display;
  display.Show(screen);
  EXPECT_TRUE(display.terminal.At(5, 5).sgr.blink);
  screen.blink = false;
  display.terminal.ForgetWrites();
  display.Show(screen);
  EXPECT_EQ(display.terminal.Written(), 1);
  EXPECT_FALSE(display.terminal.At(5, 5).sgr.blink);
  EXPECT_EQ(display.terminal.At(5, 5).sgr.background, 104);
}

TEST(Renderer, ALargerTerminalShowsTheScreenCentredOnBlack) {
  PcScreen screen = Filled('#', 0x1E);
  SetCell(screen, 0, 0, 'a', 0x1E);
  SetCell(screen, 79, 24, 'z', 0x1E);
  Display display({101, 30});
  display.Show(screen);
  EXPECT_EQ(display.terminal.Text(10, 2, 1), "a");
  EXPECT_EQ(display.terminal.Text(89, 26, 1), "z");
  EXPECT_EQ(display.terminal.Written(), 80 * 25) << "only the screen is written";
  for (const auto& [c, r] : {std::pair{9, 2}, {90, 26}, {50, 1}, {50, 27}, {0, 0}, {100, 29}}) {
    EXPECT_EQ(display.terminal.At(c, r).glyph, U' ') << c << "," << r;
    EXPECT_EQ(display.terminal.At(c, r).sgr.background, 40) << c << "," << r;
  }
}

TEST(Renderer, ATerminalTooSmallShowsTheMessageUntilTheScreenFits) {
  PcScreen screen = Filled('#', 0x1E);
  Display display({60, 20});
  display.Show(screen);
  EXPECT_EQ(display.terminal.Text(10, 9, 39), "Amplíe la ventana a 80 x 25 como mínimo");
  EXPECT_FALSE(display.terminal.cursor_visible);
  EXPECT_EQ(display.Show(screen), "") << "the message is drawn once";

  SetCell(screen, 3, 3, 'Q', 0x1E);  // the program goes on underneath
  display.Resize({80, 25});
  display.Show(screen);
  EXPECT_EQ(display.terminal.Written(), 80 * 25);
  EXPECT_EQ(display.terminal.Text(0, 3, 5), "###Q#");
  EXPECT_EQ(display.terminal.Text(0, 12, 3), "###");
}

TEST(Renderer, ANarrowTerminalShowsTheMessageInLinesThatFit) {
  Display display({16, 8});
  display.Show(Filled('#', 0x1E));
  std::string all;
  for (int r = 0; r < 8; ++r) {
    std::string line = display.terminal.Text(0, r, 16);
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) continue;
    if (!all.empty()) all += ' ';
    all += line;
  }
  EXPECT_EQ(all, "Amplíe la ventana a 80 x 25 como mínimo");
  Display tiny({3, 1});
  tiny.Show(Filled('#', 0x1E));  // a word cut to what fits, nothing outside the terminal
  EXPECT_EQ(tiny.terminal.Text(0, 0, 3), "Amp");
}

TEST(Renderer, TheHardwareCursorIsShownWithItsShapeOrHidden) {
  struct Row {
    uint16_t shape;
    uint8_t column;
    uint8_t row;
    bool visible;
    int form;  // DECSCUSR: 1 blinking block, 3 blinking underline
  };
  constexpr Row kRows[] = {
      {0x0607, 5, 3, true, 3},   {0x0608, 0, 0, true, 3},   {0x0007, 79, 24, true, 1},
      {0x0107, 10, 10, true, 1}, {0x2000, 5, 3, false, 0},  {0x2607, 5, 3, false, 0},
      {0x0607, 80, 3, false, 0},
  };
  for (const Row& row : kRows) {
    PcScreen screen = Filled(' ', 0x1E);
    screen.cursor_shape = row.shape;
    screen.cursor_column = row.column;
    screen.cursor_row = row.row;
    Display display({82, 27});
    display.Show(screen);
    EXPECT_EQ(display.terminal.cursor_visible, row.visible) << std::hex << row.shape;
    if (!row.visible) continue;
    EXPECT_EQ(display.terminal.cursor_form, row.form) << std::hex << row.shape;
    EXPECT_EQ(display.terminal.column, row.column + 1) << std::hex << row.shape;
    EXPECT_EQ(display.terminal.row, row.row + 1) << std::hex << row.shape;
  }
}

TEST(Renderer, TheLinuxConsoleGetsTheCursorShapeInItsOwnWords) {
  PcScreen screen = Filled(' ', 0x1E);
  screen.cursor_shape = 0x0007;
  Display display;
  display.features.cursor_shapes = pc::host::CursorShapes::kLinuxConsole;
  display.Show(screen);
  EXPECT_EQ(display.terminal.linux_cursor, 6);
  EXPECT_EQ(display.terminal.cursor_form, 0) << "no DECSCUSR";
  screen.cursor_shape = 0x0607;
  display.Show(screen);
  EXPECT_EQ(display.terminal.linux_cursor, 2);
}

TEST(Renderer, TheCursorFollowsItsMovesAndSkipsTheShapeWhereTheTerminalLacksIt) {
  PcScreen screen = Filled(' ', 0x1E);
  screen.cursor_shape = 0x0007;
  Display display;
  display.features.cursor_shapes = pc::host::CursorShapes::kNone;
  const std::string first = display.Show(screen);
  EXPECT_EQ(first.find(" q"), std::string::npos);
  EXPECT_EQ(first.find("?6c"), std::string::npos);
  EXPECT_TRUE(display.terminal.cursor_visible);
  screen.cursor_column = 33;
  screen.cursor_row = 20;
  SetCell(screen, 1, 1, 'k', 0x1E);
  display.Show(screen);
  EXPECT_TRUE(display.terminal.cursor_visible) << "shown again after drawing";
  EXPECT_EQ(display.terminal.column, 33);
  EXPECT_EQ(display.terminal.row, 20);
  screen.cursor_shape = 0x2000;
  display.Show(screen);
  EXPECT_FALSE(display.terminal.cursor_visible);
}

TEST(Renderer, AFreshShadowRedrawsEverything) {
  PcScreen screen = Filled('r', 0x1E);
  Display display;
  display.Show(screen);
  display.terminal = TerminalModel(80, 25);  // the terminal lost its picture (SIGCONT)
  display.shadow = Shadow{};
  display.Show(screen);
  EXPECT_EQ(display.terminal.Written(), 80 * 25);
  EXPECT_EQ(display.terminal.Text(0, 24, 80), std::string(80, 'r'));
}

}  // namespace
