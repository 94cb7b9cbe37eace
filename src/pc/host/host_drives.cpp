#include "pc/host/host_drives.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "pc/path_translation.h"

namespace pc::host {

std::vector<dos::DriveSetup> HostDrives(std::string_view working_folder) {
  dos::DriveSetup c{dos::kDriveC, dos::DriveKind::kFixed, std::string(1, '/'), {}};
  if (!dos::DosFormUnderRoot("/", working_folder, c.current_directory)) c.current_directory.clear();
  return {c};
}

std::vector<dos::DriveSetup> HostDrives() {
  char buffer[PATH_MAX + 1];
  if (!getcwd(buffer, sizeof buffer)) return HostDrives("/");
  return HostDrives(std::string_view(buffer));
}

}  // namespace pc::host
