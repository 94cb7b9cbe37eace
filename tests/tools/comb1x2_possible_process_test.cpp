// comb1x2 possible as a process of its own under a memory limit too small for the counters of
// fifteen unknown matches: refused with its reason and status 1, never ended by the C++ runtime;
// with few unknown matches the same limit is enough.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(PossibleInLittleMemory, FifteenUnknownAreRefusedWithTheReason) {
  testing_support::ScratchFolder scratch;
  {
    std::ofstream columns(scratch.path / "columnas.txt");
    for (int i = 0; i < 100; ++i) columns << "1X21X21X21X21X2\n";
  }
  const fs::path folder = scratch.path / "peña";
  ASSERT_EQ(
      std::system((COMB1X2_BINARY " build " + testing_support::ShellQuoted(folder) + " < " +
                   testing_support::ShellQuoted(scratch.path / "columnas.txt") + " > /dev/null")
                      .c_str()),
      0);
  // 100 MB of address space: the program and one thread fit, 3^14 x 7 counters do not.
  const auto possible = [&](const std::string& partial) {
    const std::string command =
        "ulimit -v 100000; " COMB1X2_BINARY " possible " + testing_support::ShellQuoted(folder) +
        " '" + partial + "' --threads 1 > " + testing_support::ShellQuoted(scratch.path / "out") +
        " 2> " + testing_support::ShellQuoted(scratch.path / "err");
    const int status = std::system(("sh -c " + testing_support::ShellQuoted(command)).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(possible("1X21X21X2??????"), 0) << testing_support::FileText(scratch.path / "err");
  EXPECT_EQ(possible("???????????????"), 1) << testing_support::FileText(scratch.path / "err");
  EXPECT_NE(testing_support::FileText(scratch.path / "err")
                .find("no hay memoria bastante para contar los 14.348.907 resultados"),
            std::string::npos)
      << testing_support::FileText(scratch.path / "err");
  EXPECT_EQ(testing_support::FileText(scratch.path / "out"), "");
}

}  // namespace
