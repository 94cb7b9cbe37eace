// Children started on the host without a terminal of ours: what they get and what comes back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/dos_errors.h"
#include "pc/host/child_process.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace pc;

// A file that is missing or cannot be opened reads as an empty string, so a child that never wrote
// its output shows up as a failed comparison.
std::string ReadHost(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

class HostChild : public ::testing::Test {
 protected:
  void SetUp() override { host::child_process::Forget(); }
  fs::path File(const std::string& name, const std::string& content, mode_t mode) {
    const fs::path path = folder_.path / name;
    // The stream is a temporary, closed at the end of this statement. The content is then on disk
    // and no descriptor is left open for writing, which would make Linux refuse to execute the
    // file.
    std::ofstream(path) << content;
    // Set explicitly because the umask would trim a creation mode, and the error cases depend on
    // the exact execute bits.
    chmod(path.c_str(), mode);
    return path;
  }
  fs::path Script(const std::string& name, const std::string& body, mode_t mode = 0755) {
    return File(name, "#!/bin/sh\n" + body, mode);
  }
  static ChildRequest Request(const fs::path& path, std::vector<std::string> arguments = {}) {
    ChildRequest r;
    r.host_path = path.string();
    r.arguments = std::move(arguments);
    return r;
  }
  testing_support::ScratchFolder folder_;
};

TEST_F(HostChild, TheChildGetsItsArgumentsAndItsExitCodeComesBack) {
  const fs::path out = folder_.path / "out";
  // The script writes its argument count and then each argument. The shell's printf reuses its
  // format for each value, so two arguments give "2|one|twó|", and an argument split or lost on
  // the way would change the count.
  const fs::path child =
      Script("child", "printf '%s|' \"$#\" \"$@\" > '" + out.string() + "'\nexit 3\n");
  const ExecReply reply = host::child_process::Run(Request(child, {"one", "twó"}));
  EXPECT_EQ(reply.error, 0);
  EXPECT_EQ(reply.exit_code, 3);
  EXPECT_EQ(ReadHost(out), "2|one|twó|");
}

TEST_F(HostChild, TheEnvironmentIsInheritedOrTheOneGiven) {
  const fs::path out = folder_.path / "out";
  const fs::path child =
      Script("child", "printf '%s' \"${ONLY_HERE:-unset}\" > '" + out.string() + "'\n");
  setenv("ONLY_HERE", "inherited", 1);
  host::child_process::Run(Request(child));
  EXPECT_EQ(ReadHost(out), "inherited");
  ChildRequest own = Request(child);
  // ONLY_HERE is still "inherited" in this process, so reading "given" shows that the child took
  // the list and not the parent's value.
  own.inherits_environment = false;
  own.environment = {"ONLY_HERE=given"};
  host::child_process::Run(own);
  EXPECT_EQ(ReadHost(out), "given");
  unsetenv("ONLY_HERE");
}

TEST_F(HostChild, AProgramThatCannotStartGetsItsDosError) {
  struct Case {
    const char* what;
    fs::path path;
    uint16_t error;
  };
  // The junk file is executable and begins with the ELF magic but has no valid header, so the
  // system cannot load it. Its literal is split because the E would otherwise be read as another
  // digit of the hex escape.
  const Case cases[] = {
      {"gone", folder_.path / "none", dos::kFileNotFound},
      {"not executable", Script("plain", "exit 0\n", 0644), dos::kAccessDenied},
      {"not a program",
       File("junk",
            "\x7f"
            "ELF garbage",
            0755),
       dos::kAccessDenied},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::child_process::Run(Request(c.path)).error, c.error) << c.what;
}

TEST(HostChildErrors, ErrnoBecomesTheDosError) {
  struct Case {
    int error;
    uint16_t dos;
  };
  // Several errno values share one DOS error: both limits on open files become 4, and lack of
  // memory and an oversized argument list both become 8.
  const Case cases[] = {{ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5},
                        {ENOEXEC, 5}, {ENOMEM, 8},  {E2BIG, 8},  {EISDIR, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(host::child_process::DosErrorOfStart(c.error), c.dos) << c.error;
}

}  // namespace
