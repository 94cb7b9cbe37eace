#pragma once
// The drives of the host PC: C: is the host's '/', a fixed disk, and the current drive; its
// current directory is the host's.
#include <string_view>
#include <vector>

#include "pc/drives.h"

namespace pc::host {

// C: with the DOS form of the working folder as its current directory (the root when the
// folder's name cannot be spelt in CP850).
std::vector<dos::DriveSetup> HostDrives(std::string_view working_folder);
std::vector<dos::DriveSetup> HostDrives();  // of this process's working folder

}  // namespace pc::host
