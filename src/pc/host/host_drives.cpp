#include "pc/host/host_drives.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace pc::host {

MachineConfig OnHostDrives(MachineConfig config, const std::filesystem::path& installation) {
  char buffer[PATH_MAX + 1];
  const char* working = getcwd(buffer, sizeof buffer) ? buffer : "/";
  const dos::InstalledDrives installed = dos::DrivesOfInstallation(installation, working);
  config.drives = installed.drives;
  config.current_drive = installed.current_drive;
  config.program_path = std::string(dos::kInstalledProgramPath);
  return config;
}

}  // namespace pc::host
