// ESCRUTINIO_KERNEL as the programs read it at start: a value that names no path, or a path this
// machine lacks, is refused on standard error with status 2 before anything else happens
// (escrutinio does not take the terminal); a path the machine has runs as usual.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "scrutiny/core/fast_path.h"

namespace {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error, in order
};

Outcome RunWithSetting(const std::string& setting, const std::string& program) {
  const std::string command =
      "ESCRUTINIO_KERNEL='" + setting + "' " + program + " --version 2>&1 </dev/null";
  Outcome outcome;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char chunk[256];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
    outcome.output.append(chunk, n);
  const int status = ::pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(KernelSettingProcess, TheProgramsRefuseAPathTheyCannotRun) {
  const std::string lacking =
      scrutiny::WidestPath() == scrutiny::KernelPath::kAvx512Popcount
          ? ""
          : std::string(scrutiny::KernelPathName(scrutiny::KernelPath::kAvx512Popcount));
  for (const char* program : {COMB1X2_BINARY, ESCRUTINIO_BINARY}) {
    SCOPED_TRACE(program);
    const Outcome bad = RunWithSetting("avx3", program);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(
        bad.output.find("ESCRUTINIO_KERNEL=avx3: no es portable, avx2, avx512 ni avx512-popcnt"),
        std::string::npos)
        << bad.output;
    EXPECT_EQ(bad.output.find("1.0"), std::string::npos) << bad.output;
    if (!lacking.empty()) {
      const Outcome missing = RunWithSetting(lacking, program);
      EXPECT_EQ(missing.status, 2);
      EXPECT_NE(missing.output.find("este procesador no lo tiene"), std::string::npos)
          << missing.output;
    }
    for (scrutiny::KernelPath path : scrutiny::PathsOfThisMachine()) {
      const Outcome good = RunWithSetting(std::string(scrutiny::KernelPathName(path)), program);
      EXPECT_EQ(good.status, 0) << good.output;
    }
  }
}

}  // namespace
