// The demo of `make demo` in a real terminal: the program starts on the demo diskette, a
// scrutiny of its million columns runs, the program ends and the terminal is as it was. The
// demo lies in a folder of 150 characters with blanks and ñ, as a member's folder may.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/long_folder.h"
#include "terminal/grid_on_screen.h"
#include "terminal/tmux_session.h"

namespace {

using terminal_testing::GridShows;
using terminal_testing::MatchShows;
using terminal_testing::TmuxAvailable;
using terminal_testing::TmuxSession;
using terminal_testing::TypeColumnKeyByKey;

TEST(Demo, AScrutinyOfTheDemoRunsAndTheTerminalIsGivenBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal tests need it";
  TmuxSession tmux;
  const std::filesystem::path demo = testing_support::LongFolder(tmux.Directory(), 150);
  // The demo's matchday record is laid out first, so that the save can be seen to change it.
  const std::string folder = "'" + demo.string() + "'";
  ASSERT_TRUE(tmux.Start("mkdir -p " + folder +
                         "\n'" ESCRUTINIO_BUILD_DIR "/make_demo_files' matchday " + folder +
                         "/JORNADA.1X2\n"
                         "cp " +
                         folder +
                         "/JORNADA.1X2 record-before\n"
                         "stty -g > before\n"
                         "ESCRUTINIO_BUILD='" ESCRUTINIO_BUILD_DIR "' '" ESCRUTINIO_RUN_DEMO "' " +
                         folder +
                         " > /dev/null\n"
                         "echo \"EXIT $?\"\n"
                         "stty -g > after\n"
                         "touch done\n"
                         "exec sleep 600\n"));
  ASSERT_TRUE(tmux.WaitForText("Pulse una tecla...")) << tmux.Screen();  // the title screen
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Informática Z")) << tmux.Screen();
  ASSERT_TRUE(TypeColumnKeyByKey(tmux, "1X21X21X21X21X2"));
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("PREMIOS")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("OTRO ESCRUTINIO")) << tmux.Screen();
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitForFile("done")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("EXIT 0"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(tmux.ReadFile("after"), tmux.ReadFile("before")) << "the terminal's settings";
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  // The scrutinised column was saved in the record, in its place.
  EXPECT_NE(tmux.ReadFile((demo / "JORNADA.1X2").string()), tmux.ReadFile("record-before"));
  EXPECT_FALSE(std::filesystem::exists(demo / "JORNADA.$$$"));
}

// The demo's installation laid out in the session's folder, and the program started on it by
// naming it, from the folder above.
class DemoInstallation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal tests need it";
  }
  void Start(const std::string& before_start = "") {
    StartAtTheTitleScreen(before_start);
    tmux_.SendKeys({"Enter"});
    ASSERT_TRUE(tmux_.WaitForText("Informática Z")) << tmux_.Screen();
  }
  // The program started, its title screen (the personal screen) waiting for a key.
  void StartAtTheTitleScreen(const std::string& before_start = "") {
    ASSERT_TRUE(tmux_.Start("ESCRUTINIO_BUILD='" ESCRUTINIO_BUILD_DIR "' '" ESCRUTINIO_RUN_DEMO
                            "' --layout \"$PWD/demo\"\n" +
                            before_start +
                            "'" ESCRUTINIO_BINARY "' demo\n"
                            "echo \"EXIT $?\"\n"
                            "touch done\n"
                            "exec sleep 600\n"));
    ASSERT_TRUE(tmux_.WaitForText("Pulse una tecla...")) << tmux_.Screen();
  }
  // The grid shows the column, match by match.
  bool ShowsInTheGrid(const std::string& column) const {
    return tmux_.WaitFor([&](const std::string& screen) { return GridShows(screen, column); });
  }

  TmuxSession tmux_;
};

// Three columns that differ from one another in every match: each paste changes every field.
const std::string kColumns[3] = {"1X21X21X21X21X2", "X21X21X21X21X21", "21X21X21X21X21X"};

TEST_F(DemoInstallation, APastedColumnFillsTheGridEveryTime) {
  Start();
  for (int paste = 0; paste < 50; ++paste) {
    const std::string& column = kColumns[paste % 3];
    if (paste % 2 == 0) {
      tmux_.SendText(column);  // the keys of one string, written together
    } else {
      tmux_.Tmux({"set-buffer", column});
      tmux_.Tmux({"paste-buffer", "-t", "0"});
    }
    // After the fifteenth sign the grid's cursor is back at the first match.
    ASSERT_TRUE(ShowsInTheGrid(column)) << "paste " << paste + 1 << "\n" << tmux_.Screen();
  }
}

TEST_F(DemoInstallation, ThreeBundledDownKeysMoveThreeRows) {
  Start();
  tmux_.SendText(kColumns[0]);
  ASSERT_TRUE(ShowsInTheGrid(kColumns[0])) << tmux_.Screen();
  tmux_.SendKeys({"Down", "Down", "Down"});  // one command: the three keys written together
  tmux_.SendText(std::string(1, kColumns[1][3]));
  std::string expected = kColumns[0];
  expected[3] = kColumns[1][3];
  EXPECT_TRUE(ShowsInTheGrid(expected)) << tmux_.Screen();
}

TEST_F(DemoInstallation, AltDAtTheExitQuestionRunsTheInstallationsShellAndTheQuestionIsBack) {
  // A test child in the place of the demo's shell: it leaves a file and ends.
  Start("printf '#!/bin/sh\\necho \"$*\" > \"%s/zdos_ran\"\\n' \"$PWD\" > demo/DOS/ZDOS.MAR\n");
  tmux_.SendKeys({"F10"});  // on the demo's first matchday no sign is entered yet
  ASSERT_TRUE(tmux_.WaitForText("¿ SALIR ?")) << tmux_.Screen();
  const std::string question = tmux_.Screen();
  tmux_.SendKeys({"M-d"});
  ASSERT_TRUE(tmux_.WaitForFile("zdos_ran")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.WaitFor([&](const std::string& screen) { return screen == question; }))
      << "the question as it was\n"
      << tmux_.Screen();
  tmux_.SendKeys({"n"});
  EXPECT_TRUE(tmux_.WaitFor([](const std::string& screen) {
    return screen.find("¿ SALIR ?") == std::string::npos;
  })) << tmux_.Screen();
}

// Keys written together with the one that starts a busy spell (F10 and a scrutiny) do not answer
// the question that follows it: the question waits, and a key typed at it answers.
TEST_F(DemoInstallation, AKeySentWithF10DoesNotAnswerTheQuestionAfterTheScrutiny) {
  Start();
  tmux_.SendText(kColumns[0]);
  ASSERT_TRUE(ShowsInTheGrid(kColumns[0])) << tmux_.Screen();
  tmux_.SendKeys({"F10", "n"});  // one command: written together
  ASSERT_TRUE(tmux_.WaitForText("OTRO ESCRUTINIO")) << tmux_.Screen();
  // Yes, typed at the question, clears the prizes and edits the column again: the question had
  // waited for it.
  tmux_.SendKeys({"s"});
  EXPECT_TRUE(tmux_.WaitFor([](const std::string& screen) {
    return GridShows(screen, kColumns[0]) && screen.find("PREMIOS") == std::string::npos;
  })) << tmux_.Screen();
  tmux_.SendKeys({"Escape"});
  ASSERT_TRUE(tmux_.WaitForFile("done")) << tmux_.Screen();
  EXPECT_NE(tmux_.Screen().find("EXIT 0"), std::string::npos) << tmux_.Screen();
}

// Of keys written together at a question, the last answers: "ns" at the question to leave is yes.
TEST_F(DemoInstallation, OfKeysWrittenTogetherAtAQuestionTheLastAnswers) {
  Start();
  tmux_.SendKeys({"F10"});  // on the demo's first matchday no sign is entered yet
  ASSERT_TRUE(tmux_.WaitForText("¿ SALIR ?")) << tmux_.Screen();
  tmux_.SendText("ns");
  ASSERT_TRUE(tmux_.WaitForFile("done")) << tmux_.Screen();
  EXPECT_NE(tmux_.Screen().find("EXIT 0"), std::string::npos) << tmux_.Screen();
}

// A column pasted at the title screen closes it and types nothing: the keys written with the one
// that closes it go with it.
TEST_F(DemoInstallation, AColumnPastedAtTheTitleScreenClosesItAndTypesNothing) {
  StartAtTheTitleScreen();
  tmux_.SendText(kColumns[0]);
  ASSERT_TRUE(tmux_.WaitForText("Informática Z")) << tmux_.Screen();
  // A sign typed afterwards lands on the first match, and the rest of the grid is empty.
  tmux_.SendKeys({"2"});
  ASSERT_TRUE(tmux_.WaitFor([](const std::string& screen) { return MatchShows(screen, 0, '2'); }))
      << tmux_.Screen();
  const std::string screen = tmux_.Screen();
  for (int m = 1; m < 15; ++m)
    for (const char sign : {'1', 'X', '2'})
      EXPECT_FALSE(MatchShows(screen, m, sign)) << "match " << m + 1 << "\n" << screen;
}

// A window that stays too small (tmux, like many terminals, ignores the request to grow) shows the
// message and its way out: Ctrl+C ends the program the orderly way, the matchday saved and the
// terminal given back as it was.
TEST(SmallWindow, AWindowKeptTooSmallEndsWithCtrlCTheOrderlyWay) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal tests need it";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("ESCRUTINIO_BUILD='" ESCRUTINIO_BUILD_DIR "' '" ESCRUTINIO_RUN_DEMO
                         "' --layout \"$PWD/demo\"\n"
                         "touch -d 2001-01-01 demo/JORNADA.1X2\n"
                         // Without the title screen the program is on its grid at once.
                         "rm demo/PERSCOP.1X2\n"
                         "stty -g > before\n"
                         "'" ESCRUTINIO_BINARY "' demo\n"
                         "echo \"EXIT $?\"\n"
                         "stty -g > after\n"
                         "touch done\n"
                         "exec sleep 600\n",
                         70, 20));
  ASSERT_TRUE(tmux.WaitForText("Amplíe la ventana a 80 x 25 como mínimo")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForText("Ctrl+C termina")) << tmux.Screen();
  tmux.SendKeys({"Escape"});  // dropped with a beep: ESC would end the program
  EXPECT_TRUE(tmux.WaitFor([&](const std::string&) {
    return tmux.Format("#{window_bell_flag}") == "1";
  })) << "no beep";
  ASSERT_FALSE(std::filesystem::exists(tmux.Directory() / "done"));
  tmux.SendKeys({"C-c"});
  ASSERT_TRUE(tmux.WaitForFile("done")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("EXIT 0"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(tmux.ReadFile("after"), tmux.ReadFile("before")) << "the terminal's settings";
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  const auto saved = std::filesystem::last_write_time(tmux.Directory() / "demo" / "JORNADA.1X2");
  EXPECT_GT(saved, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1))
      << "the matchday is saved";
}

// GNU screen with its default "altscreen off" ignores the switch to the alternate screen: what the
// program leaves on the screen stays there for the shell. It leaves it cleared, in the terminal's
// own colours.
TEST(UnderGnuScreen, WithoutAnAlternateScreenTheExitLeavesTheWindowClean) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal tests need it";
  if (terminal_testing::RunProgram({"screen", "-v"}).status < 0)
    GTEST_SKIP() << "GNU screen is not installed";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("ESCRUTINIO_BUILD='" ESCRUTINIO_BUILD_DIR "' '" ESCRUTINIO_RUN_DEMO
                         "' --layout \"$PWD/demo\"\n"
                         "rm demo/PERSCOP.1X2\n"
                         "printf 'altscreen off\\nstartup_message off\\n' > screenrc\n"
                         "printf '%s\\n' \"'" ESCRUTINIO_BINARY "' demo\" 'echo \"EXIT $?\"' "
                         "'touch done' 'exec sleep 600' > inner.sh\n"
                         "exec screen -c screenrc sh inner.sh\n"));
  ASSERT_TRUE(tmux.WaitForText("Informática Z")) << tmux.Screen();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForFile("done")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("EXIT 0")) << tmux.Screen();
  const std::string screen = tmux.Screen();
  std::string left;
  for (const char c : screen)
    if (c != ' ' && c != '\n') left += c;
  EXPECT_EQ(left, "EXIT0") << "only the shell's line is left:\n" << screen;
  // No cell keeps a colour of the program's: the attributes are the terminal's own throughout.
  const std::string with_attributes = tmux.ScreenWithAttributes();
  EXPECT_EQ(with_attributes.find("\x1b[4"), std::string::npos) << with_attributes;
  EXPECT_EQ(with_attributes.find("\x1b[1"), std::string::npos) << with_attributes;
}

}  // namespace
