// The demo of `make demo` in a real terminal: the program starts on the demo diskette, a
// scrutiny of its million columns runs, the program ends and the terminal is as it was. The
// demo lies in a folder of 150 characters with blanks and ñ, as a member's folder may.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/long_folder.h"
#include "terminal/tmux_session.h"

namespace {

using terminal_testing::TmuxAvailable;
using terminal_testing::TmuxSession;

// The screen rows of the grid's fields, match by match.
constexpr int kGridRows[15] = {4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 18, 19, 20, 22};

std::string Row(const std::string& screen, int row) {
  size_t start = 0;
  for (int r = 0; r < row && start != std::string::npos; ++r) {
    start = screen.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return "";
  return screen.substr(start, screen.find('\n', start) - start);
}

// The grid's five-cell field of a sign: at its first, middle or last place.
std::string Field(char sign) {
  return sign == '1' ? "1    " : sign == 'X' ? "  X  " : "    2";
}

TEST(Demo, AScrutinyOfTheDemoRunsAndTheTerminalIsGivenBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal tests need it";
  TmuxSession tmux;
  const std::filesystem::path demo = testing_support::LongFolder(tmux.Directory(), 150);
  // The demo's matchday record is laid out first, so that the save can be seen to change it.
  const std::string folder = "'" + demo.string() + "'";
  ASSERT_TRUE(tmux.Start("mkdir -p " + folder + "\n'" ESCRUTINIO_BUILD_DIR
                         "/make_demo_files' matchday " + folder + "/JORNADA.1X2\n"
                         "cp " + folder + "/JORNADA.1X2 record-before\n"
                         "stty -g > before\n"
                         "ESCRUTINIO_BUILD='" ESCRUTINIO_BUILD_DIR "' '" ESCRUTINIO_RUN_DEMO
                         "' " + folder + " > /dev/null\n"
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
      return Row(screen, kGridRows[m]).find("│ " + Field(column[m]) + " │") != std::string::npos;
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
  // The scrutinised column was saved in the record, in its place.
  EXPECT_NE(tmux.ReadFile((demo / "JORNADA.1X2").string()), tmux.ReadFile("record-before"));
  EXPECT_FALSE(std::filesystem::exists(demo / "JORNADA.$$$"));
}

}  // namespace
