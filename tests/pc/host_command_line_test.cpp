// The host's command line and the installation it chooses, before any terminal is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/host/command_line.h"
#include "pc/host/installation_choice.h"
#include "pc/host/window_size_request.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using pc::host::HostCommand;
using Action = HostCommand::Action;

TEST(HostCommandLine, ReadsAFolderHelpVersionAndRefusesTheRest) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    const char* folder;  // nullptr: none named
  };
  // "--" ends the options, so "-raro" after it is a folder, and "--", "--help", "dos" is bad usage
  // because it names two folders. A lone "-" is also a folder, help wins over a folder given
  // beside it, and an empty argument is refused and not taken as no folder.
  const Case cases[] = {
      {{}, Action::kRun, nullptr},
      {{"peña"}, Action::kRun, "peña"},
      {{"/home/ana/quinielas/jornada 23"}, Action::kRun, "/home/ana/quinielas/jornada 23"},
      {{"--", "-raro"}, Action::kRun, "-raro"},
      {{"-"}, Action::kRun, "-"},
      {{"--help"}, Action::kHelp, nullptr},
      {{"-h"}, Action::kHelp, nullptr},
      {{"peña", "--help"}, Action::kHelp, nullptr},
      {{"--version"}, Action::kVersion, nullptr},
      {{"--ayuda"}, Action::kBadUsage, nullptr},
      {{"-x", "peña"}, Action::kBadUsage, nullptr},
      {{"uno", "dos"}, Action::kBadUsage, nullptr},
      {{""}, Action::kBadUsage, nullptr},
      {{"--", "--help", "dos"}, Action::kBadUsage, nullptr},
  };
  for (const Case& c : cases) {
    const HostCommand command = pc::host::ReadCommandLine(c.arguments);
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(command.action, c.action) << shown;
    if (c.action == Action::kRun) {
      // Both sides fall back to "(none)", so a folder that is absent when expected, or present
      // when not, fails with readable text.
      EXPECT_EQ(command.folder.value_or("(none)"), c.folder ? c.folder : "(none)") << shown;
    }
    // A complaint must be there exactly when the usage is bad.
    EXPECT_EQ(command.complaint.empty(), c.action != Action::kBadUsage) << shown;
  }
}

class InstallationFolder : public ::testing::Test {
 protected:
  InstallationFolder() {
    fs::create_directories(executable_ / "bin");
    fs::create_directories(working_ / "peña 2025");
    std::ofstream(working_ / "a file") << "not a folder\n";
  }
  void PutInBin(const std::string& name) { std::ofstream(executable_ / "bin" / name) << "x"; }
  pc::host::InstallationChoice Choose(const std::optional<std::string>& named) {
    return pc::host::ChooseInstallationFolder(named, executable_ / "bin", working_);
  }

  // Must stay declared before the two paths: members are initialised in declaration order and both
  // paths are built from scratch_.path.
  testing_support::ScratchFolder scratch_;
  fs::path executable_ = scratch_.path / "usr";
  fs::path working_ = scratch_.path / "home";
};

TEST_F(InstallationFolder, WithoutAFolderTheProgramsOwnWhereItHoldsTheFilesElseTheWorkingOne) {
  struct Case {
    const char* file_beside_the_program;  // nullptr: none
    bool own_folder;
  };
  // Either COMBIMAT.1X2 or COMB_1X2.PAR beside the program is enough, in upper, lower or mixed
  // case. The same stem with another extension, or another .1X2 file, does not count.
  const Case cases[] = {
      {nullptr, false},       {"COMBIMAT.1X2", true},  {"comb_1x2.par", true},
      {"Combimat.1x2", true}, {"COMB_1X2.000", false}, {"JORNADA.1X2", false},
  };
  for (const Case& c : cases) {
    // The folder is emptied for each row, or a file left by an earlier row would decide the later
    // ones.
    fs::remove_all(executable_ / "bin");
    fs::create_directories(executable_ / "bin");
    if (c.file_beside_the_program) PutInBin(c.file_beside_the_program);
    const pc::host::InstallationChoice choice = Choose(std::nullopt);
    const char* shown = c.file_beside_the_program ? c.file_beside_the_program : "(nothing)";
    EXPECT_EQ(choice.error, "") << shown;
    EXPECT_EQ(choice.folder, c.own_folder ? executable_ / "bin" : working_) << shown;
  }
}

TEST_F(InstallationFolder, ANamedFolderIsTheInstallationAbsoluteOrFromTheWorkingFolder) {
  PutInBin("COMBIMAT.1X2");  // the program's own folder does not count when one is named
  // Paths are compared as text, so the expected one is resolved first. A choice that kept "./",
  // "..", a trailing slash or a symbolic link of the temporary folder would differ from it.
  const fs::path expected = fs::canonical(working_ / "peña 2025");
  EXPECT_EQ(Choose("peña 2025").folder, expected);
  EXPECT_EQ(Choose("./peña 2025/").folder, expected);
  EXPECT_EQ(Choose((working_ / "peña 2025").string()).folder, expected);
  EXPECT_EQ(Choose("peña 2025/../peña 2025").folder, expected);
}

TEST_F(InstallationFolder, AMissingFolderOrAFileIsRefusedInSpanish) {
  struct Case {
    const char* named;
    const char* error;
  };
  // A path that goes through a plain file is reported as missing, not as "no es una carpeta". The
  // message repeats the name as it was typed, not the resolved path.
  const Case cases[] = {
      {"no-está", "no existe la carpeta «no-está»"},
      {"a file", "«a file» no es una carpeta"},
      {"a file/below", "no existe la carpeta «a file/below»"},
  };
  for (const Case& c : cases) {
    const pc::host::InstallationChoice choice = Choose(c.named);
    EXPECT_EQ(choice.error, c.error) << c.named;
    EXPECT_TRUE(choice.folder.empty()) << c.named;
  }
}

TEST(WindowSizeRequest, AWindowTooSmallIsAskedToGrowToTheScreenInEachDirection) {
  struct Case {
    pc::host::TerminalSize found;
    const char* request;  // "": none
  };
  // Each direction is raised to at least 80 columns and 25 rows on its own, and one already large
  // enough is kept: 79x40 asks for 80x40. The sequence puts rows before columns, the reverse of
  // TerminalSize, hence "8;40;80".
  const Case cases[] = {
      {{80, 25}, ""},
      {{132, 50}, ""},
      {{80, 24}, "\x1b[8;25;80t"},
      {{70, 20}, "\x1b[8;25;80t"},
      {{120, 24}, "\x1b[8;25;120t"},
      {{79, 40}, "\x1b[8;40;80t"},
  };
  for (const Case& c : cases) {
    const auto room = pc::host::RoomToAskFor(c.found);
    const std::string request = room ? pc::host::WindowSizeRequest(*room) : "";
    EXPECT_EQ(request, c.request) << c.found.columns << "x" << c.found.rows;
  }
  // The request itself applies no minimum: a window found at 70x20 can be asked back to that size
  // after it was enlarged.
  EXPECT_EQ(pc::host::WindowSizeRequest({70, 20}), "\x1b[8;20;70t") << "the size given back";
}

}  // namespace
