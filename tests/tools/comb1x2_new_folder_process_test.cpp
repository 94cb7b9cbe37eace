// comb1x2 build into a folder that is not there yet, interrupted by SIGINT while it writes its
// files (strace injects the signal at its first write): the folders it made go with it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(BuildInANewFolder, InterruptedItLeavesNoFolderBehind) {
  if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace here (missing, or ptrace not allowed)";
  testing_support::ScratchFolder scratch;
  {
    std::ofstream columns(scratch.path / "columnas.txt");
    for (int i = 0; i < 20'000; ++i) columns << "1X21X21X21X21X2\n";
  }
  const fs::path folder = scratch.path / "nueva" / "peña";
  const std::string command =
      "strace -qq -o /dev/null -e trace=write "
      "-e inject=write:signal=INT:when=1 " COMB1X2_BINARY " build " +
      testing_support::ShellQuoted(folder) + " < " +
      testing_support::ShellQuoted(scratch.path / "columnas.txt") + " > " +
      testing_support::ShellQuoted(scratch.path / "out") + " 2> " +
      testing_support::ShellQuoted(scratch.path / "err");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT) << testing_support::FileText(scratch.path / "err");
  EXPECT_NE(testing_support::FileText(scratch.path / "err").find("queda como estaba"),
            std::string::npos)
      << testing_support::FileText(scratch.path / "err");
  EXPECT_EQ(testing_support::FileText(scratch.path / "out"), "");
  EXPECT_FALSE(fs::exists(scratch.path / "nueva"));
}

}  // namespace
