/*
 * Table tests of SettingsFrom, which turns the texts of TERM, NO_COLOR, ESCDELAY and COLORTERM
 * into the host's settings. Each test walks its rows, makes the settings afresh from one row and
 * compares the fields that its variables decide. A null pointer stands for a variable that is not
 * set, and is also what a test passes for a variable it does not vary. The tests share no state,
 * so their order does not matter.
 */
#include <gtest/gtest.h>

#include "pc/host/host_settings.h"

namespace {

using pc::host::SettingsFrom;

TEST(HostSettings, TheAdapterIsMonochromeWhereTheTerminalShowsNoColour) {
  struct Row {
    const char* term;
    const char* no_color;
    bool monochrome;
  };
  // Neither a vt prefix nor the word mono alone decides: vt100, vt102 and vt220 are monochrome but
  // vt320 is not, and xterm-mono is but a bare mono is not.
  constexpr Row kRows[] = {
      {"xterm-256color", nullptr, false},
      {"screen", nullptr, false},
      {"tmux-256color", nullptr, false},
      {"linux", nullptr, false},
      {"xterm", "1", true},
      {"xterm", "", false},  // NO_COLOR empty: not set
      {nullptr, nullptr, true},
      {"", nullptr, true},
      {"dumb", nullptr, true},
      {"vt100", nullptr, true},
      {"vt102", nullptr, true},
      {"vt220", nullptr, true},
      {"xterm-mono", nullptr, true},
      {"linux-m", nullptr, true},
      {"vt320", nullptr, false},
      {"mono", nullptr, false},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(SettingsFrom(row.term, row.no_color, nullptr).monochrome, row.monochrome)
        << "TERM=" << (row.term ? row.term : "(unset)")
        << " NO_COLOR=" << (row.no_color ? row.no_color : "(unset)");
  }
}

TEST(HostSettings, EscdelayGivesTheWaitAfterALoneEscape) {
  struct Row {
    const char* escdelay;
    long milliseconds;
  };
  // Whole numbers from 0 to 10000 are taken as they are. A sign, a leading blank, trailing
  // letters, 10001 or a number too big for a long gives the default of 25, not the nearest bound.
  constexpr Row kRows[] = {
      {nullptr, 25}, {"", 25},   {"100", 100}, {"0", 0},    {"10000", 10000},
      {"10001", 25}, {"-5", 25}, {"12ms", 25}, {" 50", 25}, {"99999999999999999999", 25},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(SettingsFrom("xterm", nullptr, row.escdelay).escape_delay.count(), row.milliseconds)
        << "ESCDELAY=" << (row.escdelay ? row.escdelay : "(unset)");
  }
}

TEST(HostSettings, CursorShapesWhereTheTerminalKnowsThemAndMetaAskedOfEvery) {
  struct Row {
    const char* term;
    pc::host::CursorShapes cursor_shapes;
    pc::host::MetaRequest meta_request;
  };
  using pc::host::CursorShapes;
  constexpr auto kSaved = pc::host::MetaRequest::kSaveAndRestore;
  constexpr auto kAsked = pc::host::MetaRequest::kAskState;
  // The two columns are independent: vt220 and dumb have no cursor shapes and are still asked
  // about meta. Save and restore goes with the xterm names here.
  constexpr Row kRows[] = {
      {"xterm-256color", CursorShapes::kDecscusr, kSaved},
      {"xterm", CursorShapes::kDecscusr, kSaved},
      {"screen", CursorShapes::kDecscusr, kAsked},
      {"tmux-256color", CursorShapes::kDecscusr, kAsked},
      {"rxvt-unicode", CursorShapes::kDecscusr, kAsked},
      {"linux", CursorShapes::kLinuxConsole, kAsked},
      {"vt220", CursorShapes::kNone, kAsked},
      {"dumb", CursorShapes::kNone, kAsked},
  };
  for (const Row& row : kRows) {
    const pc::host::HostSettings s = SettingsFrom(row.term, nullptr, nullptr);
    EXPECT_EQ(s.features.cursor_shapes, row.cursor_shapes) << row.term;
    EXPECT_EQ(s.meta_request, row.meta_request) << row.term;
  }
}

TEST(HostSettings, ColourDepthFromColortermAndTerm) {
  using pc::host::ColourDepth;
  struct Row {
    const char* term;
    const char* colorterm;
    ColourDepth colours;
  };
  // COLORTERM is compared in lower case as written: TrueColor does not count, so rxvt-unicode
  // falls back to its TERM and gets sixteen colours.
  constexpr Row kRows[] = {
      {"xterm-256color", "truecolor", ColourDepth::kDirect},
      {"xterm", "24bit", ColourDepth::kDirect},
      {"tmux-256color", "truecolor", ColourDepth::kDirect},
      {"xterm-256color", nullptr, ColourDepth::k256},
      {"screen-256color", "", ColourDepth::k256},
      {"xterm-256color", "yes", ColourDepth::k256},  // an unknown value says nothing
      {"xterm", nullptr, ColourDepth::kSixteen},
      {"screen", nullptr, ColourDepth::kSixteen},
      {"linux", nullptr, ColourDepth::kSixteen},
      {"xterm-256colour", nullptr, ColourDepth::kSixteen},
      {"rxvt-unicode", "TrueColor", ColourDepth::kSixteen},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(SettingsFrom(row.term, nullptr, nullptr, row.colorterm).features.colours, row.colours)
        << "TERM=" << row.term << " COLORTERM=" << (row.colorterm ? row.colorterm : "(unset)");
  }
}

}  // namespace
