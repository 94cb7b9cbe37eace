#pragma once
// What the PC's DOS shows of a host: drive C: holds one folder, C:\ESCRUTIN\, which is the
// program's installation folder wherever it lies on the host (and the installation's SWZ
// folder, where it has one, so that the palette program is found in C:'s root), and drive D: is
// the host's '/'. So the program's own path is always C:\ESCRUTIN\ESCRUTIN.EXE, however long
// the host path is, whatever it is spelt with.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pc/drives.h"
#include "pc/machine.h"

namespace pc::dos {

inline constexpr std::string_view kInstallationFolderName = "ESCRUTIN";
inline constexpr std::string_view kSwzFolderName = "SWZ";
inline constexpr std::string_view kInstalledProgramPath = "C:\\ESCRUTIN\\ESCRUTIN.EXE";
// DOS keeps a current directory of at most 63 characters after "X:\".
inline constexpr size_t kLongestCurrentDirectory = 63;

struct InstalledDrives {
  std::vector<DriveSetup> drives;  // C: and D:, both fixed disks
  uint8_t current_drive = kDriveC;
};

// The drives for an installation folder and the host's working folder (both absolute): the
// current directory is the working folder, as C:\ESCRUTIN\... inside the installation and as
// D:\... elsewhere, or C:\ESCRUTIN\ where DOS cannot hold it (too long, or a name that CP850
// cannot spell).
InstalledDrives DrivesOfInstallation(const std::filesystem::path& installation,
                                     const std::filesystem::path& working_folder);

// The machine with those drives and current drive, the program at kInstalledProgramPath.
MachineConfig WithInstalledDrives(MachineConfig config, const std::filesystem::path& installation,
                                  const std::filesystem::path& working_folder);

}  // namespace pc::dos
