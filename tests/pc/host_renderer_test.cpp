/*
 * Checks that the renderer turns a PC text screen into terminal bytes that look right and hold no
 * more than needed, and that a terminal's own settings are given back after a run. A typical test
 * builds a PcScreen with Filled and SetCell, passes it to Display::Show, and then reads the cells,
 * cursor and counters of TerminalModel, which parses the bytes as a terminal would. Display keeps
 * the Shadow between calls, so the first Show paints in full and later ones send differences; a
 * test has to show a base frame before it can judge a change. The cursor style and reply tests use
 * state held in the terminal_replies namespace, which RunOnATerminal resets at the start of each
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "pc/host/key_decoder.h"
#include "pc/host/renderer.h"
#include "pc/host/terminal_replies.h"
#include "pc/text/cp850.h"
#include "pc/text/utf8.h"

namespace {

using pc::host::ColourDepth;
using pc::host::PcScreen;
using pc::host::RenderFrame;
using pc::host::Shadow;
using pc::host::TerminalFeatures;
using pc::host::TerminalSize;

// A colour as SGR gives it: 30-37, 90-97 (foreground) and 40-47, 100-107 (background) for the
// 16 numbers, 39 and 49 for the defaults, Indexed(n) for 38;5;n, Direct(r, g, b) for 38;2;r;g;b.
constexpr int Indexed(int n) { return 1000 + n; }
// Bit 24 marks a direct colour, so even black, Direct(0, 0, 0) = 0x1000000, stays apart from the
// SGR numbers (up to 107) and the Indexed values (1000 to 1255). One int can thus hold any of the
// three kinds.
constexpr int Direct(int r, int g, int b) { return (1 << 24) | (r << 16) | (g << 8) | b; }

// The attributes a terminal keeps for a cell, in SGR terms.
struct Sgr {
  int foreground = 39;  // 39 and 49: the terminal's default colours
  int background = 49;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  friend bool operator==(const Sgr&, const Sgr&) = default;
};

// The Sgr is a copy of the pen at the time of writing, so later SGR sequences leave the cell
// alone. An erase leaves written false, which lets a test tell cells sent as text from blanks made
// by an erase.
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

  // Pen, cursor and cells carry over from call to call, but a half-received sequence does not, so
  // the bytes of each call must end on a whole sequence and a whole UTF-8 character.
  void Feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == 0x1B) {
        i = Control(bytes, i);
        continue;
      }
      const pc::utf8::Decoded d = pc::utf8::Decode(bytes.substr(i));
      // A length of zero would leave i where it is and loop forever, so this must be an assertion
      // that leaves Feed, not an expectation that goes on.
      ASSERT_GT(d.length, 0u) << "not UTF-8 at byte " << i;
      Put(d.code_point);
      i += d.length;
    }
  }

  // Takes the index of the ESC and returns the index just after the sequence. For ESC [ 3 ; 5 H
  // the parameters become {3, 5}, the cursor goes to row 2, column 4, and the result is i + 6.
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
        // A parameter without digits counts as 0, so ESC [ ; 5 H gives {0, 5}.
        params.push_back(any ? value : 0);
        value = 0;
        any = false;
      } else {
        value = value * 10 + (b[j] - '0');
        any = true;
      }
      ++j;
    }
    // The last parameter has no semicolon after it and is stored here. This also gives {0} for a
    // sequence without parameters, so params[0] exists in the branches below and ESC [ m works as
    // a reset.
    params.push_back(any ? value : 0);
    // The space belongs to DECSCUSR, as in ESC [ 3 SP q; a q without it ends in the failure
    // branch.
    bool space = false;
    if (j < b.size() && b[j] == ' ') {
      space = true;
      ++j;
    }
    EXPECT_LT(j, b.size()) << "sequence cut short";
    // The expectation above records the failure but goes on, so this return keeps b[j] inside the
    // text and ends the loop in Feed.
    if (j >= b.size()) return j;
    const char final_byte = b[j];
    if (space && final_byte == 'q') {
      cursor_form = params[0];
    } else if (private_mode && final_byte == 'c') {
      linux_cursor = params[0];
    } else if (private_mode && (final_byte == 'h' || final_byte == 'l')) {
      // Private modes other than 25 are accepted and change nothing in the model.
      if (params[0] == 25) cursor_visible = final_byte == 'h';
    } else if (final_byte == 'H') {
      // Positions count from 1 on the wire and from 0 in the model. A missing or zero parameter
      // means 1, so ESC [ H goes to the top-left cell.
      row = (params.size() > 0 && params[0] > 0 ? params[0] : 1) - 1;
      column = (params.size() > 1 && params[1] > 0 ? params[1] : 1) - 1;
    } else if (final_byte == 'm') {
      ApplySgr(params);
    } else if (final_byte == 'J' && params[0] == 2) {
      // An erase paints with the pen's current background and drops the other attributes, so the
      // renderer has to set the surround's colour before it erases. The cursor stays where it was.
      for (ModelCell& c : cells) c = ModelCell{U' ', Sgr{39, sgr.background}, false};
      ++erases;
    } else {
      ADD_FAILURE() << "unexpected sequence ending in '" << final_byte << "'";
    }
    return j + 1;
  }

  // 38;5;n or 38;2;r;g;b (48 for the background) at params[i]; the index of its last parameter.
  static size_t ApplyExtendedColour(const std::vector<int>& params, size_t i, int& colour) {
    // The result is the index of the last parameter used because the loop in ApplySgr adds one
    // itself. For 38;5;19;44 it is 2, and 44 is read next as a background of its own.
    if (i + 2 < params.size() && params[i + 1] == 5) {
      colour = Indexed(params[i + 2]);
      return i + 2;
    }
    if (i + 4 < params.size() && params[i + 1] == 2) {
      colour = Direct(params[i + 2], params[i + 3], params[i + 4]);
      return i + 4;
    }
    ADD_FAILURE() << "SGR " << params[i] << " cut short";
    // An index past the end stops the loop in ApplySgr, so the rest of a broken colour is not read
    // as attributes.
    return params.size();
  }

  void ApplySgr(const std::vector<int>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
      const int p = params[i];
      if (p == 38 || p == 48) {
        i = ApplyExtendedColour(params, i, p == 38 ? sgr.foreground : sgr.background);
        continue;
      }
      // Parameters act in order on the pen: 0;1 ends bold, 1;0 ends plain. A reset brings back 39
      // and 49, the default colours, which differ from black on white or white on black.
      if (p == 0)
        sgr = Sgr{};
      else if (p == 1)
        sgr.bold = true;
      else if (p == 4)
        sgr.underline = true;
      else if (p == 7)
        sgr.reverse = true;
      else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97))
        sgr.foreground = p;
      else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107))
        sgr.background = p;
      else
        ADD_FAILURE() << "unexpected SGR " << p << " (the renderer blinks cells itself)";
    }
  }

  // At does no range check, so the assertion has to leave Put before a cell is looked up.
  void Put(char32_t glyph) {
    ASSERT_TRUE(column >= 0 && column < columns && row >= 0 && row < rows)
        << "text outside the terminal at " << column << "," << row;
    ModelCell& c = At(column, row);
    c = {glyph, sgr, true};
    if (column < columns - 1) ++column;  // autowrap off: the last column is written again
  }

  ModelCell& At(int c, int r) { return cells[static_cast<size_t>(r * columns + c)]; }

  // The length counts cells, not bytes: "Amplíe" is 6 cells but 7 bytes of UTF-8.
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
  // Glyphs, colours, pen and cursor stay. Called between two Shows, it makes Written and erases
  // speak for the second frame alone.
  void ForgetWrites() {
    for (ModelCell& c : cells) c.written = false;
    erases = 0;
  }

  // The sizes are not const because Display::Resize and the fresh shadow test assign a whole new
  // model over the old one.
  int columns;
  int rows;
  std::vector<ModelCell> cells;
  int column = 0;
  int row = 0;
  Sgr sgr;
  bool cursor_visible = true;
  int cursor_form = -1;  // DECSCUSR; -1 while none came
  int linux_cursor = 0;  // the Linux console's CSI ? n c
  int erases = 0;
};

// A cell is two bytes, character then attribute, in rows of 80: column 3, row 2 has its character
// at (2 * 80 + 3) * 2 = 326 and its attribute at 327. Nothing checks the range, so the column must
// be 0 to 79 and the row 0 to 24.
void SetCell(PcScreen& s, int column, int row, uint8_t character, uint8_t attribute) {
  const size_t i = static_cast<size_t>(row * 80 + column) * 2;
  s.cells[i] = character;
  s.cells[i + 1] = attribute;
}

PcScreen Filled(uint8_t character, uint8_t attribute) {
  PcScreen s;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) SetCell(s, c, r, character, attribute);
  // This shape hides the cursor, so tests about cells need not care about it; tests about the
  // cursor set their own shape.
  s.cursor_shape = 0x2000;
  return s;
}

// A renderer and the terminal it draws on.
struct Display {
  explicit Display(TerminalSize size = {80, 25}) : size(size), terminal(size.columns, size.rows) {}
  // RenderFrame compares with the shadow and brings it up to date, so its bytes have to reach this
  // same terminal or shadow and terminal drift apart. The bytes are returned too, for tests that
  // count sequences or expect an empty frame.
  std::string Show(const PcScreen& screen) {
    const std::string bytes = RenderFrame(screen, size, features, shadow);
    terminal.Feed(bytes);
    return bytes;
  }
  // The shadow is kept on purpose: the renderer has to notice the new size by itself and draw
  // everything again on the blank model.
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
  // Byte b lands at column b % 80, row b / 80: 0xF4 = 244 is at column 4, row 3.
  for (int b = 0; b < 256; ++b) SetCell(screen, b % 80, b / 80, static_cast<uint8_t>(b), 0x07);
  Display display;
  display.Show(screen);
  for (int b = 0; b < 256; ++b) {
    const char32_t glyph = display.terminal.At(b % 80, b / 80).glyph;
    // A blank leads back to 0x20, so 0x00 cannot make the round trip and is checked by its glyph
    // alone.
    if (b == 0) {
      EXPECT_EQ(glyph, U' ') << "byte 0x00 shows as a blank";
      continue;
    }
    const auto back = pc::cp850::FromUnicode(glyph);
    ASSERT_TRUE(back.has_value()) << "byte " << b << " gave U+" << std::hex
                                  << static_cast<uint32_t>(glyph);
    // The control bytes 0x14 and 0x15 show the pilcrow and the section sign, which the upper
    // half has too (0xF4, 0xF5): those glyphs lead back to the upper-half byte.
    const bool shared_glyph = b == 0x14 || b == 0x15;
    EXPECT_EQ(*back, shared_glyph ? b + 0xE0 : b)
        << "byte " << b << " gave U+" << std::hex << static_cast<uint32_t>(glyph);
  }
}

TEST(Renderer, ShowsTheGlyphsOfTheProgramsScreens) {
  PcScreen screen = Filled(' ', 0x1E);
  // The 0x00 in the middle must still take up a cell, which is the space between Ó and ⌂ in the
  // expected text.
  const uint8_t row[] = {0x18, 0x19, 0xBA, 0xCE, 0xA4, 0xE0, 0x00, 0x7F, 0x10, 0xC9, 0xCD, 'A'};
  for (size_t i = 0; i < sizeof row; ++i) SetCell(screen, static_cast<int>(i), 3, row[i], 0x1E);
  Display display;
  display.Show(screen);
  EXPECT_EQ(display.terminal.Text(0, 3, 12), "↑↓║╬ñÓ ⌂►╔═A");
}

TEST(Renderer, SixteenColoursFollowThePcPaletteWithRedAndBlueSwapped) {
  struct Row {
    uint8_t attribute;
    bool blink_switch;
    int foreground;
    int background;
  };
  // PC colours have blue in bit 0 and red in bit 2; SGR has them the other way round. For 0x6C the
  // background 6 (red and green) becomes 3, so 43, and the foreground 0xC (bright red) becomes 90
  // + 1 = 91.
  constexpr Row kRows[] = {
      {0x1E, true, 93, 44},  // yellow on blue: the main screen
      {0x4E, true, 93, 41},  // yellow on red: message boxes
      {0x4F, true, 97, 41},  // white on red
      {0x1A, true, 92, 44},  // bright green on blue
      {0x07, true, 37, 40},
      {0x00, true, 30, 40},  // black on black stays black, not the default colours
      {0x70, true, 30, 47},
      {0x6C, true, 91, 43},    // light red on brown
      {0x35, true, 35, 46},    // magenta on cyan
      {0x9E, true, 93, 44},    // bit 7 blinks while the switch is on
      {0x9E, false, 93, 104},  // and brightens the background while it is off
      {0xCF, false, 97, 101},
  };
  for (const Row& row : kRows) {
    PcScreen screen = Filled('x', row.attribute);
    screen.blink = row.blink_switch;
    // A new Display for each row starts with an empty shadow and the default features, under which
    // the sixteen-colour numbers are expected.
    Display display;
    display.Show(screen);
    const Sgr& sgr = display.terminal.At(40, 12).sgr;
    EXPECT_EQ(sgr.foreground, row.foreground) << std::hex << "attribute 0x" << int{row.attribute};
    EXPECT_EQ(sgr.background, row.background) << std::hex << "attribute 0x" << int{row.attribute};
    EXPECT_FALSE(sgr.bold || sgr.underline || sgr.reverse);
  }
}

// Direct colour paints the VGA's own values; the 256-colour palette its nearest fixed entries.
TEST(Renderer, EveryPcColourAtEachColourDepth) {
  struct Row {
    uint8_t colour;
    int direct;
    int indexed;
    int sixteen_foreground;
  };
  // The cube's levels are 0, 95, 135, 175, 215 and 255, and its index is 16 + 36r + 6g + b: brown
  // (170, 85, 0) is nearest to levels 3, 1, 0, so 16 + 108 + 6 = 130. For 170 grey the ramp's 168
  // at 232 + 16 = 248 beats the cube's 175.
  constexpr Row kRows[] = {
      {0x0, Direct(0x00, 0x00, 0x00), Indexed(16), 30},
      {0x1, Direct(0x00, 0x00, 0xAA), Indexed(19), 34},
      {0x2, Direct(0x00, 0xAA, 0x00), Indexed(34), 32},
      {0x3, Direct(0x00, 0xAA, 0xAA), Indexed(37), 36},
      {0x4, Direct(0xAA, 0x00, 0x00), Indexed(124), 31},
      {0x5, Direct(0xAA, 0x00, 0xAA), Indexed(127), 35},
      {0x6, Direct(0xAA, 0x55, 0x00), Indexed(130), 33},  // brown, not dark yellow
      {0x7, Direct(0xAA, 0xAA, 0xAA), Indexed(248), 37},  // a grey of the ramp is nearer
      {0x8, Direct(0x55, 0x55, 0x55), Indexed(240), 90},
      {0x9, Direct(0x55, 0x55, 0xFF), Indexed(63), 94},
      {0xA, Direct(0x55, 0xFF, 0x55), Indexed(83), 92},
      {0xB, Direct(0x55, 0xFF, 0xFF), Indexed(87), 96},
      {0xC, Direct(0xFF, 0x55, 0x55), Indexed(203), 91},
      {0xD, Direct(0xFF, 0x55, 0xFF), Indexed(207), 95},
      {0xE, Direct(0xFF, 0xFF, 0x55), Indexed(227), 93},
      {0xF, Direct(0xFF, 0xFF, 0xFF), Indexed(231), 97},
  };
  for (const Row& row : kRows) {
    // The colour as foreground on white, and as a (bright) background with the blink switch off.
    PcScreen screen = Filled('x', static_cast<uint8_t>(0x70 | row.colour));
    SetCell(screen, 3, 3, 'y', static_cast<uint8_t>(row.colour << 4 | 0x0F));
    // With the switch on, bit 7 would mean blinking, and the backgrounds 8 to 15 could not be
    // shown.
    screen.blink = false;
    for (const auto& [depth, want_foreground, want_background] :
         {std::tuple{ColourDepth::kDirect, row.direct, row.direct},
          {ColourDepth::k256, row.indexed, row.indexed},
          {ColourDepth::kSixteen, row.sixteen_foreground, row.sixteen_foreground + 10}}) {
      Display display;
      display.features.colours = depth;
      display.Show(screen);
      const std::string what = "colour " + std::to_string(row.colour) + " at depth " +
                               std::to_string(static_cast<int>(depth));
      EXPECT_EQ(display.terminal.At(40, 12).sgr.foreground, want_foreground) << what;
      EXPECT_EQ(display.terminal.At(3, 3).sgr.background, want_background) << what;
    }
  }
}

// A frame sends a colour only where it changes: one SGR for a screen of one colour, and only
// the foreground where only the foreground changes.
TEST(Renderer, ColoursAreSentOnlyWhereTheyChange) {
  for (const ColourDepth depth : {ColourDepth::kDirect, ColourDepth::k256, ColourDepth::kSixteen}) {
    const std::string what = "depth " + std::to_string(static_cast<int>(depth));
    PcScreen screen = Filled(' ', 0x1E);
    Display display;
    display.features.colours = depth;
    const std::string full = display.Show(screen);
    // An SGR sequence ends in 'm' and no cell of this test holds that letter, so counting it
    // counts the SGRs.
    EXPECT_EQ(std::count(full.begin(), full.end(), 'm'), 2)
        << what << ": the surround's, the cells'";
    SetCell(screen, 10, 5, 'a', 0x1F);  // white on the same blue
    SetCell(screen, 11, 5, 'b', 0x1F);
    // Two SGRs are expected for the three cells: one before 'a' for the foreground, none before
    // 'b', and one before 'c' for the background, since 0x1F and 0x4F share the foreground 0xF.
    SetCell(screen, 12, 5, 'c', 0x4F);  // then a red background
    const std::string change = display.Show(screen);
    EXPECT_EQ(display.terminal.Text(10, 5, 3), "abc") << what;
    EXPECT_NE(display.terminal.At(12, 5).sgr.background, display.terminal.At(11, 5).sgr.background)
        << what;
    EXPECT_EQ(display.terminal.At(12, 5).sgr.foreground, display.terminal.At(11, 5).sgr.foreground)
        << what;
    EXPECT_EQ(display.terminal.At(11, 5).sgr.background, display.terminal.At(0, 0).sgr.background)
        << what;
    const size_t first_sgr = change.find('m');
    ASSERT_NE(first_sgr, std::string::npos) << what;
    // The bytes before the first 'm' hold the colour change for 'a'. The pen left by the full
    // frame still has the blue background, so naming it again, or resetting, would be waste.
    const std::string first = change.substr(0, first_sgr);
    EXPECT_EQ(first.find("[0"), std::string::npos) << what << ": no reset for a colour";
    EXPECT_EQ(first.find("48;"), std::string::npos) << what << ": the background stays";
    EXPECT_EQ(first.find(";44"), std::string::npos) << what << ": the background stays";
    EXPECT_EQ(std::count(change.begin(), change.end(), 'm'), 2) << what << ": " << change.size();
  }
}

TEST(Renderer, MonochromeAttributesLookAsOnAMonochromeAdapter) {
  struct Row {
    uint8_t attribute;
    bool bold;
    bool underline;
    bool blinks;  // blanked in the dark phase
    bool reverse;
    bool visible;
  };
  // Foreground 1 means underline, bit 3 bold, and 0x70 reverse. 0x00 and 0x88 show nothing in
  // either phase, so 0x88 does not count as blinking although its bit 7 is set.
  constexpr Row kRows[] = {
      {0x07, false, false, false, false, true},  {0x0F, true, false, false, false, true},
      {0x01, false, true, false, false, true},   {0x09, true, true, false, false, true},
      {0x70, false, false, false, true, true},   {0x87, false, false, true, false, true},
      {0xF0, false, false, true, true, true},    {0x00, false, false, false, false, false},
      {0x88, false, false, false, false, false},
  };
  for (const Row& row : kRows) {
    PcScreen screen = Filled('M', row.attribute);
    screen.monochrome = true;
    Display display;
    display.Show(screen);
    // The reference stays good for the second Show because Feed writes into the existing cells and
    // never resizes the vector.
    const ModelCell& cell = display.terminal.At(10, 10);
    const std::string what = "attribute " + std::to_string(row.attribute);
    EXPECT_EQ(cell.sgr.foreground, 39) << what << ": monochrome sends no colours";
    EXPECT_EQ(cell.sgr.background, 49) << what;
    EXPECT_EQ(cell.sgr.bold, row.bold) << what;
    EXPECT_EQ(cell.sgr.underline, row.underline) << what;
    EXPECT_EQ(cell.sgr.reverse, row.reverse) << what;
    EXPECT_EQ(cell.glyph, row.visible ? U'M' : U' ') << what;
    screen.blink_shown = false;
    display.Show(screen);
    EXPECT_EQ(cell.glyph, row.visible && !row.blinks ? U'M' : U' ') << what << ", dark phase";
    // Reverse has to survive the dark phase: 0xF0 loses its glyph but keeps its lit background.
    EXPECT_EQ(cell.sgr.reverse, row.reverse) << what << ", dark phase";
    EXPECT_EQ(cell.sgr.underline, row.underline && !row.blinks) << what << ", dark phase";
  }
}

TEST(Renderer, LaterFramesSendOnlyTheCellsThatChanged) {
  PcScreen screen = Filled(' ', 0x1E);
  Display display;
  display.Show(screen);
  EXPECT_EQ(display.terminal.Written(), 80 * 25);

  display.terminal.ForgetWrites();
  // This also proves that no cursor or colour sequence is sent out of habit when the cells are the
  // same.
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
  // Odd columns (13, 19 and 79) turn red, so a renderer that rewrites the cells of a gap to save a
  // cursor move has to switch back to blue for them.
  for (const int c : columns) SetCell(screen, c, 5, 'o', c % 2 ? 0x4F : 0x1E);
  // After column 79 the cursor stays in that column, so this cell needs a move of its own; without
  // one, 'n' would overwrite the last cell of row 5.
  SetCell(screen, 0, 6, 'n', 0x1E);
  // The marks are cleared but not counted afterwards, because unchanged cells in short gaps may be
  // written again. The result on the terminal is what counts.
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

// The cells whose bit 7 blinks show their glyph in one phase and their background in the next;
// only they are drawn again, and a screen where nothing blinks sends nothing at a phase.
TEST(Renderer, BlinkingCellsAreDrawnAndBlankedPhaseByPhase) {
  PcScreen screen = Filled(' ', 0x1E);
  const std::string prompt = "Pulse una tecla...";
  for (size_t i = 0; i < prompt.size(); ++i)
    SetCell(screen, 30 + static_cast<int>(i), 20, static_cast<uint8_t>(prompt[i]), 0x9E);
  SetCell(screen, 2, 2, 'k', 0x1E);
  for (const ColourDepth depth : {ColourDepth::kDirect, ColourDepth::kSixteen}) {
    Display display;
    display.features.colours = depth;
    display.Show(screen);
    EXPECT_EQ(display.terminal.Text(30, 20, 18), prompt);
    // The count of blinking cells in the shadow matches the length of the prompt, 18 characters in
    // columns 30 to 47.
    EXPECT_EQ(display.shadow.blinking, 18);
    const Sgr lit = display.terminal.At(30, 20).sgr;

    screen.blink_shown = false;
    display.terminal.ForgetWrites();
    const std::string dark = display.Show(screen);
    EXPECT_EQ(display.terminal.Written(), 18) << "the prompt's cells and no others";
    EXPECT_EQ(display.terminal.Text(30, 20, 18), std::string(18, ' '));
    EXPECT_EQ(display.terminal.At(30, 20).sgr.background, lit.background) << "their background";
    EXPECT_EQ(display.terminal.Text(2, 2, 1), "k");
    EXPECT_EQ(display.Show(screen), "") << "the same phase again sends nothing";

    // Besides testing the return to the lit phase, this leaves the screen lit for the next colour
    // depth, which shares it.
    screen.blink_shown = true;
    display.terminal.ForgetWrites();
    display.Show(screen);
    EXPECT_EQ(display.terminal.Written(), 18);
    EXPECT_EQ(display.terminal.Text(30, 20, 18), prompt);
    EXPECT_EQ(display.terminal.At(30, 20).sgr, lit);
  }
}

TEST(Renderer, WithoutBlinkingCellsAPhaseSendsNothing) {
  PcScreen screen = Filled('q', 0x1E);
  screen.blink = true;
  Display display;
  display.Show(screen);
  EXPECT_EQ(display.shadow.blinking, 0);
  screen.blink_shown = false;
  EXPECT_EQ(display.Show(screen), "");
  // With the switch off bit 7 brightens the background instead, and nothing blinks either.
  SetCell(screen, 5, 5, 'B', 0x9E);
  // Turning the switch off changes the meaning of bit 7 in 0x9E from blinking to bright blue, 104,
  // so the phase no longer matters.
  screen.blink = false;
  display.Show(screen);
  EXPECT_EQ(display.shadow.blinking, 0);
  EXPECT_EQ(display.terminal.Text(5, 5, 1), "B");
  EXPECT_EQ(display.terminal.At(5, 5).sgr.background, 104);
  screen.blink_shown = true;
  EXPECT_EQ(display.Show(screen), "");
}

TEST(Renderer, BlinkPhasesFollowTheClockAtTheVgaRate) {
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  // The clock's epoch begins a lit phase. Lit at 228 ms, dark at 229 and lit again at 457 puts the
  // length of a phase above 228 ms and at no more than 228.5.
  const Clock::time_point start{};
  EXPECT_TRUE(pc::host::BlinkShownAt(start));
  EXPECT_TRUE(pc::host::BlinkShownAt(start + milliseconds(228)));
  EXPECT_FALSE(pc::host::BlinkShownAt(start + milliseconds(229)));
  EXPECT_TRUE(pc::host::BlinkShownAt(start + milliseconds(457)));
  // 300 ms lies in the dark phase, so the next change is the start of a lit one, about 157 ms
  // later.
  const Clock::time_point mid = start + milliseconds(300);
  const Clock::time_point next = pc::host::NextBlinkPhase(mid);
  EXPECT_GT(next, mid);
  EXPECT_TRUE(pc::host::BlinkShownAt(next));
  EXPECT_LE(next - mid, pc::host::kBlinkPhase);
}

TEST(Renderer, ALargerTerminalShowsTheScreenCentredOnBlack) {
  PcScreen screen = Filled('#', 0x1E);
  SetCell(screen, 0, 0, 'a', 0x1E);
  SetCell(screen, 79, 24, 'z', 0x1E);
  // The margins are (101 - 80) / 2 = 10 columns on the left and (30 - 25) / 2 = 2 rows above,
  // rounded down. The screen's corners thus land at 10,2 and 89,26, and the odd column and row go
  // to the right and the bottom.
  Display display({101, 30});
  display.Show(screen);
  EXPECT_EQ(display.terminal.Text(10, 2, 1), "a");
  EXPECT_EQ(display.terminal.Text(89, 26, 1), "z");
  EXPECT_EQ(display.terminal.Written(), 80 * 25) << "only the screen is written";
  // These cells touch the screen's edges or are corners of the terminal. Their black comes from
  // the erase, as the count above leaves no room for written margins.
  for (const auto& [c, r] : {std::pair{9, 2}, {90, 26}, {50, 1}, {50, 27}, {0, 0}, {100, 29}}) {
    EXPECT_EQ(display.terminal.At(c, r).glyph, U' ') << c << "," << r;
    EXPECT_EQ(display.terminal.At(c, r).sgr.background, 40) << c << "," << r;
  }
}

TEST(Renderer, ATerminalTooSmallShowsTheMessageUntilTheScreenFits) {
  PcScreen screen = Filled('#', 0x1E);
  Display display({60, 20});
  display.Show(screen);
  // The two lines are centred: (60 - 39) / 2 = 10 and (60 - 14) / 2 = 23 for the columns, and (20
  // - 2) / 2 = 9 for the first row.
  EXPECT_EQ(display.terminal.Text(10, 9, 39), "Amplíe la ventana a 80 x 25 como mínimo");
  EXPECT_EQ(display.terminal.Text(23, 10, 14), "Ctrl+C termina");
  EXPECT_FALSE(display.terminal.cursor_visible);
  EXPECT_EQ(display.Show(screen), "") << "the message is drawn once";

  SetCell(screen, 3, 3, 'Q', 0x1E);  // the program goes on underneath
  // The model is blank again while the shadow still remembers the small terminal, so the full
  // screen must come from the change of size alone.
  display.Resize({80, 25});
  display.Show(screen);
  EXPECT_EQ(display.terminal.Written(), 80 * 25);
  EXPECT_EQ(display.terminal.Text(0, 3, 5), "###Q#");
  EXPECT_EQ(display.terminal.Text(0, 12, 3), "###");
}

TEST(Renderer, ANarrowTerminalShowsTheMessageInLinesThatFit) {
  Display display({16, 8});
  display.Show(Filled('#', 0x1E));
  // The lines are trimmed and joined with single spaces, so the test holds wherever the message
  // breaks, as long as no word is split or lost.
  std::string all;
  for (int r = 0; r < 8; ++r) {
    std::string line = display.terminal.Text(0, r, 16);
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) continue;
    if (!all.empty()) all += ' ';
    all += line;
  }
  EXPECT_EQ(all, "Amplíe la ventana a 80 x 25 como mínimo Ctrl+C termina");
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
  // The high byte is the cursor's first scan line, the low byte its last: 6 to 7 is an underline,
  // 0 to 7 a block. Bit 0x2000 hides it whatever the lines are, and so does column 80, just off
  // the screen.
  constexpr Row kRows[] = {
      {0x0607, 5, 3, true, 3},   {0x0608, 0, 0, true, 3},  {0x0007, 79, 24, true, 1},
      {0x0107, 10, 10, true, 1}, {0x2000, 5, 3, false, 0}, {0x2607, 5, 3, false, 0},
      {0x0607, 80, 3, false, 0},
  };
  for (const Row& row : kRows) {
    PcScreen screen = Filled(' ', 0x1E);
    screen.cursor_shape = row.shape;
    screen.cursor_column = row.column;
    screen.cursor_row = row.row;
    // Two columns and two rows more than the screen give a margin of one on each side, so the
    // cursor must be moved by one both ways.
    Display display({82, 27});
    display.Show(screen);
    EXPECT_EQ(display.terminal.cursor_visible, row.visible) << std::hex << row.shape;
    // A hidden cursor has no shape or place to check, so the form 0 in those rows is never
    // compared.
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
  EXPECT_EQ(display.terminal.cursor_form, -1) << "no DECSCUSR";
  // No cell changes here, so the new shape has to be enough to make the frame send something.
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
  // The cells are blank and none holds a 'q', so a match could come from DECSCUSR alone.
  EXPECT_EQ(first.find(" q"), std::string::npos);
  EXPECT_EQ(first.find("?6c"), std::string::npos);
  EXPECT_TRUE(display.terminal.cursor_visible);
  screen.cursor_column = 33;
  screen.cursor_row = 20;
  // Drawing this cell moves the terminal's cursor to row 1, so the frame has to bring it back to
  // 33,20 as its last move.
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
  // Both have to be replaced: with the old shadow the same screen would count as unchanged and
  // nothing would be sent to the blank terminal.
  display.shadow = Shadow{};
  display.Show(screen);
  EXPECT_EQ(display.terminal.Written(), 80 * 25);
  EXPECT_EQ(display.terminal.Text(0, 24, 80), std::string(80, 'r'));
}

namespace cursor_style {

namespace replies = pc::host::terminal_replies;

// A run on a terminal that may answer the questions of the start: the frames before and after the
// answers, then the bytes that give the terminal back its cursor.
struct RunOnATerminal {
  // The answers are kept outside this object, so without the reset a run would start with those of
  // the one before, and two runs must not be alive at once.
  RunOnATerminal() { replies::Reset(); }
  // Sends the answer through the key decoder, as it would arrive among the keys, and stops before
  // Take if it is not recognised as a reply.
  void Answer(std::string_view bytes) {
    const pc::host::DecodedKey d = pc::host::DecodeKey(bytes, false);
    ASSERT_EQ(d.verdict, pc::host::Verdict::kReply);
    replies::Take(d);
  }
  // The bytes are collected and not fed yet, so a test can search the whole run. ForFrame adjusts
  // the features to what the terminal has answered so far, which decides whether a shape may be
  // sent.
  void Frame(uint16_t cursor_shape) {
    PcScreen screen = Filled(' ', 0x1E);
    screen.cursor_shape = cursor_shape;
    screen.cursor_column = 4;
    screen.cursor_row = 4;
    sent += RenderFrame(screen, display.size, replies::ForFrame(display.features), display.shadow);
  }
  void End() {
    char back[replies::kLongestGiveBack];
    // CursorStyleGiveBack fills the buffer and returns its length before append reads it; the text
    // is taken by length, not by a closing zero.
    sent.append(back, replies::CursorStyleGiveBack(back));
    display.terminal.Feed(sent);
  }
  Display display;
  std::string sent;
};

TEST(RendererCursorStyle, TheStyleTheTerminalToldIsGivenBackAtTheEnd) {
  RunOnATerminal run;
  run.Frame(0x0607);
  EXPECT_EQ(run.sent.find(" q"), std::string::npos)
      << "no shape before the terminal has told its own";
  run.Answer("\x1bP1$r2 q\x1b\\");  // steady block
  run.Answer("\x1b[?62;22c");
  // The screen is the same as in the first frame, so the underline must go out because the shape
  // has become known, not because the cursor changed.
  run.Frame(0x0607);
  run.Frame(0x0007);
  EXPECT_NE(run.sent.find("\x1b[3 q"), std::string::npos) << "the program's underline";
  EXPECT_NE(run.sent.find("\x1b[1 q"), std::string::npos) << "the program's block";
  run.End();
  // The give-back comes after the program's shapes 3 and 1, so the model ends with the steady
  // block, 2, that the terminal reported.
  EXPECT_EQ(run.display.terminal.cursor_form, 2);
}

TEST(RendererCursorStyle, WithoutAStyleBeforeTheDeviceAttributesTheShapeIsNeverSent) {
  for (const std::string_view refusal : {"", "\x1bP0$r\x1b\\"}) {
    RunOnATerminal run;
    if (!refusal.empty()) run.Answer(refusal);
    // The device attributes close the round of questions: a style that has not come by now counts
    // as unknown, and a shape that could not be given back must not be changed.
    run.Answer("\x1b[?1;2c");
    run.Answer("\x1bP1$r4 q\x1b\\");  // too late: after the sentinel
    // The frames show an underline, a block, a hidden cursor and an underline again, so the run
    // ends with the cursor visible.
    run.Frame(0x0607);
    run.Frame(0x0007);
    run.Frame(0x2000);
    run.Frame(0x0607);
    run.End();
    EXPECT_EQ(run.sent.find(" q"), std::string::npos);
    EXPECT_EQ(run.display.terminal.cursor_form, -1) << "the terminal's own shape untouched";
    EXPECT_TRUE(run.display.terminal.cursor_visible) << "shown and hidden only";
  }
}

// metaSendsEscape, switched on by the program, is set back as the terminal said it was before:
// reset unless it said set, untouched where it cannot be changed or is unknown to it.
TEST(TerminalReplies, MetaSendsEscapeIsGivenBackAsTheTerminalToldIt) {
  // The digit after 1036 in an answer is the state of the mode: 0 unknown, 1 set, 2 reset, 3 set
  // for good, 4 reset for good. Only 1 leads to a closing 'h'; 0, 3 and 4 lead to no bytes.
  struct Row {
    const char* what;
    std::vector<std::string_view> answers;
    std::string_view give_back;
  };
  const Row rows[] = {
      {"no answer: the usual default", {}, "\x1b[?1036l"},
      {"reset", {"\x1b[?1036;2$y"}, "\x1b[?1036l"},
      {"set", {"\x1b[?1036;1$y"}, "\x1b[?1036h"},
      {"unknown to the terminal", {"\x1b[?1036;0$y"}, ""},
      {"set for good", {"\x1b[?1036;3$y"}, ""},
      {"reset for good", {"\x1b[?1036;4$y"}, ""},
      {"another mode's answer", {"\x1b[?25;1$y"}, "\x1b[?1036l"},
      {"the first answer holds", {"\x1b[?1036;1$y", "\x1b[?1036;2$y"}, "\x1b[?1036h"},
  };
  for (const Row& row : rows) {
    // Made anew for each row, so the answers of one row cannot reach the next. No frame is needed,
    // as the give-back depends on the answers alone.
    RunOnATerminal run;
    for (const std::string_view answer : row.answers) run.Answer(answer);
    char back[replies::kLongestGiveBack];
    const size_t length = replies::MetaSendsEscapeGiveBack(back);
    EXPECT_EQ(std::string_view(back, length), row.give_back) << row.what;
  }
}

}  // namespace cursor_style

}  // namespace
