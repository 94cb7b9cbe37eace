#include "pc/host/host_drives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pc/machine.h"
#include "pc/path_translation.h"
#include "pc/text/cp850.h"
#include "support/fresh_program.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The process's working folder for the length of a test.
struct WorkingFolder {
  explicit WorkingFolder(const fs::path& folder) : before(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingFolder() { fs::current_path(before); }
  fs::path before;
};

class OnTheHostsDrives : public testing_support::FreshProgram {
 protected:
  testing_support::ScratchFolder scratch_;
};

TEST_F(OnTheHostsDrives, TheInstallationIsCAndTheWorkingFolderTheCurrentDirectory) {
  const fs::path home = scratch_.path / "Instalación";
  fs::create_directories(home / "Peña");
  std::ofstream(home / "Peña" / "Jornada.1x2") << "x";
  pc::MachineConfig config = testing_support::TestMachine();
  {
    WorkingFolder in(home / "Peña");
    config = pc::host::OnHostDrives(config, home);
  }
  EXPECT_EQ(config.program_path, "C:\\ESCRUTIN\\ESCRUTIN.EXE");
  EXPECT_EQ(config.current_drive, pc::dos::kDriveC);
  ASSERT_EQ(config.drives.size(), 2u);
  EXPECT_EQ(config.drives[0].current_directory, *pc::cp850::FromUtf8("\\ESCRUTIN\\Peña"));
  pc::PowerOn(config);
  EXPECT_EQ(pc::dos::ToHostPath("JORNADA.1X2").path, (home / "Peña" / "Jornada.1x2").string());
  // D: reaches the same file from the host's root, whatever the case of the names.
  std::string from_root;  // spelt exactly: its temporary name may differ from others only in case
  ASSERT_TRUE(pc::dos::DosFormUnderRoot("/", home.string(), from_root));
  EXPECT_EQ(
      pc::dos::ToHostPath("D:" + from_root + *pc::cp850::FromUtf8("\\PEÑA\\JORNADA.1X2")).path,
      (home / "Peña" / "Jornada.1x2").string());
}

}  // namespace
