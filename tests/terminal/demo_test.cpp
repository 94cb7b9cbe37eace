// The demo of `make demo` in a real terminal: the program starts on the demo diskette, a
// scrutiny of its million columns runs, the program ends and the terminal is as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "terminal/grid_on_screen.h"
#include "terminal/tmux_session.h"

namespace {

using terminal_testing::GridShows;
using terminal_testing::MatchShows;
using terminal_testing::TmuxAvailable;
using terminal_testing::TmuxSession;

TEST(Demo, AScrutinyOfTheDemoRunsAndTheTerminalIsGivenBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal tests need it";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("stty -g > before\n"
                         "ESCRUTINIO_BUILD='" ESCRUTINIO_BUILD_DIR "' '" ESCRUTINIO_RUN_DEMO
                         "' \"$PWD/demo\" > /dev/null\n"
                         "echo \"EXIT $?\"\n"
                         "stty -g > after\n"
                         "touch done\n"
                         "exec sleep 600\n"));
  ASSERT_TRUE(tmux.WaitForText("Pulse una tecla...")) << tmux.Screen();  // the title screen
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Informática Z")) << tmux.Screen();
  // One key at a time: keys typed while the program is busy are dropped, as on the PC.
  const std::string column = "1X21X21X21X21X2";
  for (int m = 0; m < 15; ++m) {
    tmux.SendKeys({std::string(1, column[m])});
    ASSERT_TRUE(tmux.WaitFor([&](const std::string& screen) {
      return MatchShows(screen, m, column[static_cast<size_t>(m)]);
    })) << "match " << m + 1 << "\n" << tmux.Screen();
  }
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("PREMIOS")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("OTRO ESCRUTINIO")) << tmux.Screen();
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitForFile("done")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("EXIT 0"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(tmux.ReadFile("after"), tmux.ReadFile("before")) << "the terminal's settings";
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  EXPECT_TRUE(std::filesystem::exists(tmux.Directory() / "demo" / "JORNADA.1X2"));
}

// The demo's installation laid out in the session's folder, and the program started on it by
// naming it, from the folder above.
class DemoInstallation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal tests need it";
  }
  void Start(const std::string& before_start = "", const std::string& folder = "demo") {
    ASSERT_TRUE(tmux_.Start("ESCRUTINIO_BUILD='" ESCRUTINIO_BUILD_DIR "' '" ESCRUTINIO_RUN_DEMO
                            "' --layout \"$PWD/" + folder + "\"\n" +
                            before_start + "'" ESCRUTINIO_BINARY "' '" + folder + "'\n"
                            "echo \"EXIT $?\"\n"
                            "touch done\n"
                            "exec sleep 600\n"));
    ASSERT_TRUE(tmux_.WaitForText("Pulse una tecla...")) << tmux_.Screen();
    tmux_.SendKeys({"Enter"});
    ASSERT_TRUE(tmux_.WaitForText("Informática Z")) << tmux_.Screen();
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
      << "the question as it was\n" << tmux_.Screen();
  tmux_.SendKeys({"n"});
  EXPECT_TRUE(tmux_.WaitFor([](const std::string& screen) {
    return screen.find("¿ SALIR ?") == std::string::npos;
  })) << tmux_.Screen();
}

TEST_F(DemoInstallation, AnInstallationInALongFolderWithBlanksAndEnyeScrutinisesAndSaves) {
  // 150 characters below the session's folder, in folders of up to 60, one with a dash that
  // CP850 cannot spell: DOS sees the installation as C:\ESCRUTIN\ all the same.
  const std::string folder = "quinielas de la peña del barrio/temporada 2024-2025 con un "
                             "nombre largo de verdad/jornada 23 — la de los quince resultados "
                             "de ñandú, de la liga, y más";
  ASSERT_EQ(std::count_if(folder.begin(), folder.end(),
                          [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }),
            150);
  Start("", folder);
  tmux_.SendText(kColumns[0]);
  ASSERT_TRUE(ShowsInTheGrid(kColumns[0])) << tmux_.Screen();
  tmux_.SendKeys({"F10"});
  ASSERT_TRUE(tmux_.WaitForText("OTRO ESCRUTINIO")) << tmux_.Screen();
  EXPECT_NE(tmux_.Screen().find("PREMIOS"), std::string::npos) << tmux_.Screen();
  tmux_.SendKeys({"n"});
  ASSERT_TRUE(tmux_.WaitForFile("done")) << tmux_.Screen();
  EXPECT_NE(tmux_.Screen().find("EXIT 0"), std::string::npos) << tmux_.Screen();
  std::ifstream saved(tmux_.Directory() / folder / "JORNADA.1X2", std::ios::binary);
  std::string record((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_EQ(record.size(), 620u);
  EXPECT_NE(record.find(std::string("\x04\x02\x01\x04\x02\x01", 6)), std::string::npos)
      << "the winning column 1X21X2... is saved";
}

}  // namespace
