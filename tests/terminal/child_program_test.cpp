// A child program run by the program on the host, in a real terminal (tmux): the child gets the
// terminal in its normal state and the keys, the program's screen comes back as it was, and the
// program's keys work again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using terminal_testing::TmuxAvailable;
using terminal_testing::TmuxSession;

// The child: says where it is, keeps its arguments and the terminal's settings, reads a line.
constexpr const char* kChildScript =
    "#!/bin/sh\n"
    "printf 'args %s|%s|%s\\n' \"$#\" \"$1\" \"$2\" > child_args\n"
    "stty -g > child_stty\n"
    "echo 'CHILD ON THE NORMAL SCREEN'\n"
    "read line\n"
    "echo \"$line\" > child_line\n";

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

class ChildOnTheTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal tests need it";
  }

  // The runner with the child at `child` (made executable or not), between two snapshots of the
  // terminal's settings.
  void Start(bool executable) {
    const fs::path child = tmux_.Directory() / "child.sh";
    std::ofstream(child) << kChildScript;
    chmod(child.c_str(), executable ? 0755 : 0644);
    ASSERT_TRUE(tmux_.Start("stty -g > before\n'" ESCRUTINIO_CHILD_RUNNER "' '" + child.string() +
                            "'\necho \"EXIT $?\"\nstty -g > after\ntouch done\nexec sleep 600\n"));
    ASSERT_TRUE(tmux_.WaitForText("runner: r runs the child")) << tmux_.Screen();
    before_ = tmux_.Screen();
  }

  // The runner's screen is back as it was, but for the line that reports the run.
  void ExpectScreenAsBefore(const std::string& report) {
    ASSERT_TRUE(tmux_.WaitForText(report)) << tmux_.Screen();
    const auto was = Rows(before_);
    const auto now = Rows(tmux_.Screen());
    ASSERT_EQ(now.size(), was.size());
    for (size_t row = 0; row < was.size(); ++row) {
      if (row != 3) {
        EXPECT_EQ(now[row], was[row]) << "row " << row;
      }
    }
    EXPECT_EQ(tmux_.Format("#{alternate_on}"), "1") << "the program has its screen again";
  }

  // `shown`: what the runner says of the key x.
  void ExpectKeysWorkAndEnd(const std::string& shown = "key 2D78") {
    tmux_.SendKeys({"x"});
    EXPECT_TRUE(tmux_.WaitForText(shown)) << tmux_.Screen();
    tmux_.SendKeys({"q"});
    ASSERT_TRUE(tmux_.WaitForFile("done")) << tmux_.Screen();
    EXPECT_NE(tmux_.Screen().find("EXIT 0"), std::string::npos) << tmux_.Screen();
    EXPECT_EQ(tmux_.ReadFile("after"), tmux_.ReadFile("before")) << "the terminal's settings";
  }

  TmuxSession tmux_;
  std::string before_;
};

TEST_F(ChildOnTheTerminal, TheChildHasTheTerminalAndTheProgramGetsItBack) {
  Start(true);
  tmux_.SendKeys({"r"});
  ASSERT_TRUE(tmux_.WaitForText("CHILD ON THE NORMAL SCREEN")) << tmux_.Screen();
  EXPECT_EQ(tmux_.Format("#{alternate_on}"), "0") << "the child is on the normal screen";
  ASSERT_TRUE(tmux_.WaitForFile("child_stty"));
  EXPECT_EQ(tmux_.ReadFile("child_stty"), tmux_.ReadFile("before"))
      << "the child finds the terminal as the shell left it";
  EXPECT_EQ(tmux_.ReadFile("child_args"), "args 2|one|two\n");
  tmux_.SendText("hello child");
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForFile("child_line")) << tmux_.Screen();
  ExpectScreenAsBefore("run status 0 after");
  EXPECT_EQ(tmux_.ReadFile("child_line"), "hello child\n") << "the keys went to the child";
  ExpectKeysWorkAndEnd();
}

// Keys that came in one bundle with the one that starts the child were typed for the program
// before the child: neither the child nor, afterwards, the program gets them.
TEST_F(ChildOnTheTerminal, KeysBundledWithTheOneThatStartsTheChildAreDropped) {
  Start(true);
  tmux_.SendText("rab");  // one write: r starts the child, a and b wait in the host's queue
  ASSERT_TRUE(tmux_.WaitForText("CHILD ON THE NORMAL SCREEN")) << tmux_.Screen();
  tmux_.SendText("hello child");
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForFile("child_line")) << tmux_.Screen();
  EXPECT_EQ(tmux_.ReadFile("child_line"), "hello child\n");
  ExpectScreenAsBefore("run status 0 after");
  ExpectKeysWorkAndEnd("key 2D78 #1");  // x is the first key the program shows
}

TEST_F(ChildOnTheTerminal, AChildThatCannotRunLeavesTheScreenAsItWas) {
  Start(false);
  tmux_.SendKeys({"r"});
  ExpectScreenAsBefore("run status 1 after");
  EXPECT_FALSE(fs::exists(tmux_.Directory() / "child_args"));
  ExpectKeysWorkAndEnd();
}

}  // namespace
