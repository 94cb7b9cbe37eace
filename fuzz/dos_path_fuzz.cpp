// DOS paths from outside (the installation's configuration names directories) turned into host
// paths and opened for reading: never a crash, and never a host path outside the drive's folder.
// C: is an installation (C:\ESCRUTIN\ and its SWZ folder in a closed root), A: and B: are drives
// on folders of their own: no path on C:, ".." or not, leads out of the installation's folders.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_machine.h"
#include "pc/dos_files.h"
#include "pc/drives.h"
#include "pc/installation.h"
#include "pc/path_translation.h"
#include "pc/sim/simulated_pc.h"

namespace {

namespace fs = std::filesystem;

// Powered on once, C: over an installation in the lasting C: folder, with a file beside the
// installation that no DOS path may reach.
pc::sim::SimulatedPc& Machine() {
  static pc::sim::SimulatedPc machine;
  static const bool ready = [] {
    pc::MachineConfig config = fuzzing::MachineOverLastingDrives();
    for (pc::dos::DriveSetup& drive : config.drives) {
      if (drive.number != pc::dos::kDriveC) continue;
      const fs::path home = fs::path(drive.host_root) / "Pena";
      fs::create_directories(home / "Datos");
      fs::create_directories(home / "swz");
      std::ofstream(home / "Jornada.1x2") << "x";
      std::ofstream(home / "año.txt") << "x";
      std::ofstream(home / "swz" / "PALETA.EXE") << "x";
      std::ofstream(fs::path(drive.host_root) / "FUERA.TXT") << "x";
      drive = pc::dos::DrivesOfInstallation(home, home).drives.front();
    }
    config.current_drive = pc::dos::kDriveC;
    config.program_path = std::string(pc::dos::kInstalledProgramPath);
    machine.PowerOn(config);
    return true;
  }();
  (void)ready;
  return machine;
}

bool IsUnder(const std::string& folder, const std::string& path) {
  if (path.compare(0, folder.size(), folder) != 0) return false;
  return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

// The host path lies in the drive's folder, or for a closed root in one of its folders.
bool OnItsDrive(const pc::dos::HostPath& host) {
  const pc::dos::Drive* drive = pc::dos::FindDrive(host.drive);
  if (!drive) return false;
  if (drive->root_folders.empty()) return IsUnder(drive->host_root, host.path);
  for (const pc::dos::RootFolder& folder : drive->root_folders)
    if (IsUnder(folder.host_folder, host.path)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Machine();
  // A DOS path ends at its first 0, as the program's strings do.
  std::string_view path(reinterpret_cast<const char*>(data), size);
  path = path.substr(0, path.find('\0'));
  const pc::dos::HostPath host = pc::dos::ToHostPath(path);
  if (host.error == 0 && !OnItsDrive(host)) abort();
  // The spelling the open tries first, with the folder of the input before still kept, stays
  // on the drive as well.
  static pc::dos::HostPath spelt;
  pc::dos::SpellHostPath(path, spelt);
  if (spelt.error == 0 && !OnItsDrive(spelt)) abort();
  const pc::dos::DosReply opened = pc::dos::OpenHandle(path, pc::dos::kReadOnly);
  if (opened.ok()) pc::dos::CloseHandle(opened.ax);
  return 0;
}
