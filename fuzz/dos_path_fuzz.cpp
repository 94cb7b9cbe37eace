// DOS paths from outside (the installation's configuration names directories) turned into host
// paths and opened for reading: never a crash, and never a host path outside the drive's folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "pc/dos_files.h"
#include "pc/drives.h"
#include "pc/path_translation.h"
#include "pc/sim/simulated_pc.h"
#include "support/fresh_program.h"

namespace {

// Powered on once; its temporary folders go when the process ends.
pc::sim::SimulatedPc& Machine() {
  static pc::sim::SimulatedPc machine;
  static const bool ready = [] {
    machine.PowerOn(testing_support::TestMachine());
    const std::filesystem::path c = machine.HostFolder('C');
    std::filesystem::create_directories(c / "Pena" / "Datos");
    std::ofstream(c / "Pena" / "Jornada.1x2") << "x";
    std::ofstream(c / "Pena" / "año.txt") << "x";
    return true;
  }();
  (void)ready;
  return machine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Machine();
  // A DOS path ends at its first 0, as the program's strings do.
  std::string_view path(reinterpret_cast<const char*>(data), size);
  path = path.substr(0, path.find('\0'));
  const pc::dos::HostPath host = pc::dos::ToHostPath(path);
  if (host.error == 0) {
    const pc::dos::Drive* drive = pc::dos::FindDrive(host.drive);
    if (!drive || host.path.compare(0, drive->host_root.size(), drive->host_root) != 0) abort();
  }
  const pc::dos::DosReply opened = pc::dos::OpenHandle(path, pc::dos::kReadOnly);
  if (opened.ok()) pc::dos::CloseHandle(opened.ax);
  return 0;
}
