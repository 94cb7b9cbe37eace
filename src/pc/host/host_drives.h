#pragma once
// The drives of the host PC: C: shows the installation folder as C:\ESCRUTIN\, D: is the host's
// '/', and the current drive and directory are where the host's working folder is.
#include <filesystem>

#include "pc/installation.h"
#include "pc/machine.h"

namespace pc::host {

// The machine with the host's drives for the installation and this process's working folder,
// and the program's path, C:\ESCRUTIN\ESCRUTIN.EXE, in its environment block.
MachineConfig OnHostDrives(MachineConfig config, const std::filesystem::path& installation);

}  // namespace pc::host
