// The real programs on the host PC in a real terminal (tmux): what the screen shows, what the
// keys become, and the terminal given back as it was found on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "screen_cells.h"
#include "tmux_session.h"

namespace {

using terminal_testing::CapturedCell;
using terminal_testing::Direct;
using terminal_testing::Indexed;
using terminal_testing::ParseCapture;
using terminal_testing::TmuxAvailable;
using terminal_testing::TmuxSession;

// Runs a program between two snapshots of the terminal's settings, then says how it ended.
std::string ScriptFor(const std::string& program, const std::string& environment = "") {
  return "ulimit -c 0\n"
         "stty -g > before\n" +
         environment + "'" + program + "'\n" +
         "echo \"EXIT $?\"\n"
         "stty -g > after\n"
         "touch done\n"
         "exec sleep 600\n";
}

class OnTheTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal tests need it";
  }

  void StartPicture(const std::string& environment = "") {
    ASSERT_TRUE(tmux_.Start(ScriptFor(ESCRUTINIO_PICTURE, environment)));
    ASSERT_TRUE(tmux_.WaitForText("glyphs:")) << tmux_.Screen();
  }
  // The real program, copied into a folder of its own: it looks for its files beside itself,
  // finds none, and says so in a message box that waits for a key.
  void StartProgram() {
    ASSERT_TRUE(
        tmux_.Start("cp '" ESCRUTINIO_BINARY "' ./escrutinio\n" + ScriptFor("./escrutinio")));
    ASSERT_TRUE(tmux_.WaitForText("Pulse una tecla")) << tmux_.Screen();
  }

  CapturedCell CellAt(int column, int row) const {
    const auto rows = ParseCapture(tmux_.ScreenWithAttributes());
    if (row >= static_cast<int>(rows.size()) || column >= static_cast<int>(rows[row].size()))
      return {};
    return rows[row][column];
  }
  bool WaitForCell(int column, int row, const std::function<bool(const CapturedCell&)>& holds) {
    return tmux_.WaitFor([&](const std::string&) { return holds(CellAt(column, row)); });
  }

  // The program has ended and the terminal is as it was before it started.
  void ExpectGivenBack(const std::string& exit_line) {
    ASSERT_TRUE(tmux_.WaitForFile("done")) << tmux_.Screen();
    EXPECT_NE(tmux_.Screen().find(exit_line), std::string::npos) << tmux_.Screen();
    EXPECT_EQ(tmux_.ReadFile("after"), tmux_.ReadFile("before")) << "the terminal's settings";
    EXPECT_EQ(tmux_.Format("#{alternate_on}"), "0") << "the alternate screen is left";
    EXPECT_EQ(tmux_.Format("#{cursor_flag}"), "1") << "the cursor is shown";
    EXPECT_EQ(tmux_.Format("#{wrap_flag}"), "1") << "autowrap is on again";
    // What the shell wrote after the program is in the terminal's default colours.
    const auto rows = ParseCapture(tmux_.ScreenWithAttributes());
    for (const auto& row : rows) {
      std::string text;
      for (const CapturedCell& c : row) text += c.glyph;
      if (text.find("EXIT") == std::string::npos) continue;
      EXPECT_EQ(row.front().foreground, 39);
      EXPECT_EQ(row.front().background, 49);
      EXPECT_FALSE(row.front().blink);
    }
  }

  pid_t Program() const { return tmux_.ChildOfShell(); }

  TmuxSession tmux_;
};

TEST_F(OnTheTerminal, TheScreenShowsTheProgramsGlyphs) {
  StartPicture();
  const std::string screen = tmux_.Screen();
  EXPECT_EQ(screen.rfind("glyphs:↑↓║╬ñÓ ", 0), 0u) << screen;
  EXPECT_EQ(CellAt(79, 24).glyph, "Z") << "the bottom-right cell is written without a scroll";
  EXPECT_EQ(CellAt(0, 0).glyph, "g") << "nothing scrolled";
}

TEST_F(OnTheTerminal, TheScreenShowsThePcColoursAndBlinksItself) {
  StartPicture();
  struct Row {
    int column;
    int row;
    const char* glyph;
    int foreground;
    int background;
  };
  constexpr Row kRows[] = {
      {0, 0, "g", 93, 44},   // yellow on blue
      {8, 1, "R", 97, 41},   // white on red
      {9, 1, "G", 92, 44},   // bright green on blue
      {10, 1, "V", 30, 47},  // black on light grey
  };
  for (const Row& row : kRows) {
    const CapturedCell cell = CellAt(row.column, row.row);
    EXPECT_EQ(cell.glyph, row.glyph) << row.column << "," << row.row;
    EXPECT_EQ(cell.foreground, row.foreground) << row.glyph;
    EXPECT_EQ(cell.background, row.background) << row.glyph;
    EXPECT_FALSE(cell.blink) << row.glyph;
  }
  // Bit 7 with the blink switch on: the glyph comes and goes on its blue, never SGR 5.
  for (const char* glyph : {" ", "B", " "}) {
    EXPECT_TRUE(WaitForCell(
        6, 2,
        [&](const CapturedCell& c) { return c.glyph == glyph && c.background == 44 && !c.blink; }))
        << glyph << "\n"
        << tmux_.ScreenWithAttributes();
  }
  tmux_.SendKeys({"b"});  // blinking off: bit 7 is a bright background, and the glyph stays
  EXPECT_TRUE(WaitForCell(6, 2, [](const CapturedCell& c) {
    return c.glyph == "B" && c.background == 104;
  })) << tmux_.ScreenWithAttributes();
}

TEST_F(OnTheTerminal, DirectColourAndThe256ColourPaletteShowTheVgaColours) {
  struct Row {
    const char* environment;
    int yellow;  // the foreground of "g", yellow on blue
    int blue;
    int white;  // "R", white on red
    int red;
  };
  const Row kRows[] = {
      {"TERM=tmux-256color COLORTERM=truecolor ", Direct(0xFF, 0xFF, 0x55), Direct(0, 0, 0xAA),
       Direct(0xFF, 0xFF, 0xFF), Direct(0xAA, 0, 0)},
      {"TERM=tmux-256color ", Indexed(227), Indexed(19), Indexed(231), Indexed(124)},
  };
  for (const Row& row : kRows) {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(ScriptFor(ESCRUTINIO_PICTURE, row.environment)));
    ASSERT_TRUE(tmux.WaitForText("glyphs:")) << tmux.Screen();
    const auto rows = ParseCapture(tmux.ScreenWithAttributes());
    ASSERT_GT(rows.size(), 1u);
    ASSERT_GT(rows[1].size(), 8u);
    EXPECT_EQ(rows[0][0].foreground, row.yellow) << row.environment;
    EXPECT_EQ(rows[0][0].background, row.blue) << row.environment;
    EXPECT_EQ(rows[1][8].foreground, row.white) << row.environment;
    EXPECT_EQ(rows[1][8].background, row.red) << row.environment;
  }
}

TEST_F(OnTheTerminal, WithoutColourThePcHasTheMonochromeAdapter) {
  StartPicture("NO_COLOR=1 ");
  const CapturedCell text = CellAt(0, 0);
  EXPECT_EQ(text.foreground, 39);
  EXPECT_EQ(text.background, 49);
  EXPECT_TRUE(CellAt(10, 1).reverse) << "0x70 is reverse video";
}

TEST_F(OnTheTerminal, KeysReachTheProgramAsBiosWords) {
  StartPicture();
  struct Row {
    std::vector<std::string> keys;  // tmux key names
    const char* word;
  };
  const Row kRows[] = {
      {{"F1"}, "3B00"},
      {{"F10"}, "4400"},
      {{"S-F8"}, "6F00"},
      {{"F12"}, "8600"},
      {{"M-F9"}, "7000"},
      {{"S-F10"}, "7100"},
      {{"M-d"}, "2000"},
      {{"Up"}, "4800"},
      {{"Down"}, "5000"},
      {{"Left"}, "4B00"},
      {{"Right"}, "4D00"},
      {{"PPage"}, "4900"},
      {{"NPage"}, "5100"},
      {{"Home"}, "4700"},
      {{"End"}, "4F00"},
      {{"BTab"}, "0F00"},
      {{"Enter"}, "1C0D"},
      {{"Tab"}, "0F09"},
      {{"C-c"}, "2E03"},
      {{"a"}, "1E61"},
      {{"Escape"}, "011B"},
      {{"X"}, "2D58"},
      {{"Escape", "2"}, "3C00"},
      {{"1"}, "0231"},
      {{"Escape", "Escape"}, "011B"},
  };
  for (const Row& row : kRows) {
    tmux_.SendKeys(row.keys);
    const std::string expected = std::string("key:") + row.word;
    EXPECT_TRUE(tmux_.WaitForText(expected)) << row.keys.front() << ": " << tmux_.Screen();
  }
  tmux_.SendText("ñ");
  EXPECT_TRUE(tmux_.WaitForText("key:00A4")) << tmux_.Screen();
  tmux_.SendText("€");  // not in CP850: dropped, and no byte of it becomes a key
  tmux_.SendText("Ó");
  EXPECT_TRUE(tmux_.WaitForText("key:00E0")) << tmux_.Screen();
}

TEST_F(OnTheTerminal, WhatTheTimerTickDrawsIsSeenWhileTheProgramIsBusy) {
  StartPicture();
  tmux_.SendKeys({"s"});
  std::string dials_seen;
  const bool finished = tmux_.WaitFor([&](const std::string&) {
    const CapturedCell cell = CellAt(20, 2);
    const std::string& glyph = cell.glyph;
    if (glyph.size() == 1 && std::string("|/-\\").find(glyph) != std::string::npos &&
        dials_seen.find(glyph) == std::string::npos)
      dials_seen += glyph;
    return glyph == "d";  // "done": the busy time is over
  });
  EXPECT_TRUE(finished) << tmux_.Screen();
  EXPECT_GE(dials_seen.size(), 3u) << "the dial showed only \"" << dials_seen << "\"";
}

TEST_F(OnTheTerminal, ATerminalTooSmallAsksForMoreRoomAndALargerOneCentres) {
  StartPicture();
  tmux_.SendKeys({"F1"});
  ASSERT_TRUE(tmux_.WaitForText("key:3B00")) << tmux_.Screen();
  const std::string before = tmux_.Screen();
  tmux_.Tmux({"resize-window", "-t", "0", "-x", "70", "-y", "20"});
  ASSERT_TRUE(tmux_.WaitForText("Amplíe la ventana a 80 x 25 como mínimo")) << tmux_.Screen();
  EXPECT_EQ(tmux_.Screen().find("glyphs:"), std::string::npos) << "the message only";
  // Nobody sees what keys would do now: none reaches the program, and the terminal beeps.
  ASSERT_EQ(tmux_.Format("#{window_bell_flag}"), "0");
  tmux_.SendKeys({"F2"});
  tmux_.SendText("1X2");
  tmux_.SendKeys({"b", "q"});
  EXPECT_TRUE(tmux_.WaitFor([&](const std::string&) {
    return tmux_.Format("#{window_bell_flag}") == "1";
  })) << "no beep";
  tmux_.Tmux({"resize-window", "-t", "0", "-x", "80", "-y", "25"});
  ASSERT_TRUE(tmux_.WaitForText("glyphs:")) << tmux_.Screen();
  // The blinking cell comes and goes: the screen as it was shows within a blink phase.
  EXPECT_TRUE(tmux_.WaitFor([&](const std::string& screen) { return screen == before; }))
      << "the screen as it was:\n"
      << before << "now:\n"
      << tmux_.Screen();
  for (const char* glyph : {" ", "B"})
    EXPECT_TRUE(WaitForCell(6, 2, [&](const CapturedCell& c) { return c.glyph == glyph; }))
        << "blinking is still on";
  tmux_.SendKeys({"F2"});
  EXPECT_TRUE(tmux_.WaitForText("key:3C00")) << tmux_.Screen();
  tmux_.Tmux({"resize-window", "-t", "0", "-x", "100", "-y", "31"});
  EXPECT_TRUE(WaitForCell(10, 3, [](const CapturedCell& c) { return c.glyph == "g"; }))
      << tmux_.Screen();
  EXPECT_EQ(CellAt(9, 3).background, 40) << "a black surround";
}

TEST_F(OnTheTerminal, ANormalEndGivesTheTerminalBackAndShowsWhatWentToStderr) {
  StartPicture();
  tmux_.SendKeys({"q"});
  ExpectGivenBack("EXIT 0");
  EXPECT_NE(tmux_.Screen().find("picture: written while the screen is taken"), std::string::npos)
      << tmux_.Screen();
}

// Without its mismatch table the program ends after its message with status 1.
TEST_F(OnTheTerminal, TheProgramsOwnEndGivesTheTerminalBackWithItsFailure) {
  StartProgram();
  tmux_.SendKeys({"Enter"});  // the message box's key, then the program's closing effect
  ExpectGivenBack("EXIT 1");
}

TEST_F(OnTheTerminal, AnUncaughtExceptionGivesTheTerminalBackAndItsMessageIsShown) {
  StartPicture();
  tmux_.SendKeys({"x"});
  ExpectGivenBack("EXIT 134");
  EXPECT_NE(tmux_.Screen().find("picture: an exception nothing catches"), std::string::npos)
      << tmux_.Screen();
}

TEST_F(OnTheTerminal, ASecondSigtermOrSighupEndsAStuckEndAtOnce) {
  for (const auto& [signal_number, exit_line] :
       {std::pair{SIGTERM, "EXIT 143"}, std::pair{SIGHUP, "EXIT 129"}}) {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(ScriptFor(ESCRUTINIO_PICTURE)));
    ASSERT_TRUE(tmux.WaitForText("glyphs:")) << tmux.Screen();
    tmux.SendKeys({"h"});
    ASSERT_TRUE(tmux.WaitForText("key:2368")) << tmux.Screen();
    const pid_t program = tmux.ChildOfShell();
    ASSERT_GT(program, 0);
    // Signals of one kind do not queue: the signal is sent again until the process has taken
    // two of them. The first one alone cannot end it, as its ending path never returns.
    bool ended = false;
    for (int attempt = 0; attempt < 100 && !ended; ++attempt) {
      kill(program, signal_number);
      ended = tmux.WaitForFileWithin("done", std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(ended) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find(exit_line), std::string::npos) << tmux.Screen();
    EXPECT_EQ(tmux.ReadFile("after"), tmux.ReadFile("before"));
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  }
}

TEST_F(OnTheTerminal, StoppedItGivesTheTerminalBackAndContinuedItDrawsAgain) {
  StartPicture();
  const pid_t program = Program();
  ASSERT_GT(program, 0);
  kill(program, SIGTSTP);
  EXPECT_TRUE(
      tmux_.WaitFor([&](const std::string&) { return tmux_.Format("#{alternate_on}") == "0"; }));
  kill(program, SIGCONT);
  EXPECT_TRUE(tmux_.WaitForText("glyphs:")) << tmux_.Screen();
  EXPECT_EQ(tmux_.Format("#{alternate_on}"), "1");
  tmux_.SendKeys({"F3"});
  EXPECT_TRUE(tmux_.WaitForText("key:3D00")) << tmux_.Screen();
}

// How a signal ends the program, and the status the shell then reports.
struct SignalCase {
  const char* name;
  int signal_number;
  int exit_status;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class EndedBySignal : public OnTheTerminal, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndedBySignal, TheTerminalIsGivenBack) {
  StartProgram();
  const pid_t program = Program();
  ASSERT_GT(program, 0);
  kill(program, GetParam().signal_number);
  ExpectGivenBack("EXIT " + std::to_string(GetParam().exit_status));
}

// Ended by the signal itself, as the shell reports it.
SignalCase Fatal(const char* name, int signal_number) {
  return {name, signal_number, 128 + signal_number};
}

// SIGTERM and SIGHUP end the program the orderly way (through DOS, exit code 0); every other
// signal whose default ends a process ends it as the signal does, after the terminal is given
// back (SIGXCPU, SIGSYS and SIGTRAP with their core dump, which the script's limit keeps off).
INSTANTIATE_TEST_SUITE_P(
    Signals, EndedBySignal,
    ::testing::Values(SignalCase{"Term", SIGTERM, 0}, SignalCase{"Hup", SIGHUP, 0},
                      Fatal("Int", SIGINT), Fatal("Quit", SIGQUIT), Fatal("Abrt", SIGABRT),
                      Fatal("Segv", SIGSEGV), Fatal("Pipe", SIGPIPE), Fatal("Alrm", SIGALRM),
                      Fatal("Usr1", SIGUSR1), Fatal("Usr2", SIGUSR2), Fatal("Vtalrm", SIGVTALRM),
                      Fatal("Prof", SIGPROF), Fatal("Io", SIGIO), Fatal("Pwr", SIGPWR),
                      Fatal("Stkflt", SIGSTKFLT), Fatal("Rtmin", SIGRTMIN),
                      Fatal("Rtmax", SIGRTMAX), Fatal("Xcpu", SIGXCPU), Fatal("Sys", SIGSYS),
                      Fatal("Trap", SIGTRAP)),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
