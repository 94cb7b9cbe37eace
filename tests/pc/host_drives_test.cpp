#include "pc/host/host_drives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pc/cp850.h"
#include "pc/machine.h"
#include "pc/path_translation.h"
#include "support/fresh_program.h"

namespace {

namespace fs = std::filesystem;

TEST(HostDrives, CIsTheHostRootWithTheWorkingFolderAsItsCurrentDirectory) {
  const auto drives = pc::host::HostDrives("/home/socio/Peña");
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].number, pc::dos::kDriveC);
  EXPECT_EQ(drives[0].kind, pc::dos::DriveKind::kFixed);
  EXPECT_EQ(drives[0].host_root, "/");
  EXPECT_EQ(drives[0].current_directory, *pc::cp850::FromUtf8("\\home\\socio\\Peña"));
  // A folder whose name CP850 cannot spell leaves C: at its root.
  EXPECT_EQ(pc::host::HostDrives("/home/\xE2\x82\xAC")[0].current_directory, "");
}

class OnTheHostsDrives : public testing_support::FreshProgram {};

TEST_F(OnTheHostsDrives, DosPathsReachTheHostsFilesFromItsRoot) {
  const fs::path folder = fs::path(pc_.HostFolder('C')) / "Trabajo";
  fs::create_directories(folder);
  std::ofstream(folder / "Jornada.1x2") << "x";
  pc::MachineConfig config = testing_support::TestMachine();
  config.drives = pc::host::HostDrives(folder.string());
  pc::PowerOn(config);
  // Relative to the working folder, and absolute from '/', whatever the case of the names.
  EXPECT_EQ(pc::dos::ToHostPath("JORNADA.1X2").path, (folder / "Jornada.1x2").string());
  std::string parent;  // spelt exactly: its temporary name may differ from others only in case
  ASSERT_TRUE(pc::dos::DosFormUnderRoot("/", folder.parent_path().string(), parent));
  EXPECT_EQ(pc::dos::ToHostPath("C:" + parent + "\\TRABAJO\\JORNADA.1X2").path,
            (folder / "Jornada.1x2").string());
}

}  // namespace
