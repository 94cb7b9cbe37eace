/*
 * Adds the host's drives to a machine configuration, reading the working folder at each call.
 */
#include "pc/host/host_drives.h"

#include <utility>

#include "pc/host/installation_choice.h"

namespace pc::host {

MachineConfig OnHostDrives(MachineConfig config, const std::filesystem::path& installation) {
  return dos::WithInstalledDrives(std::move(config), installation, WorkingFolder());
}

}  // namespace pc::host
