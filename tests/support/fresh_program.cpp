#include "support/fresh_program.h"

#include "app/application_state.h"
#include "engine/library_state.h"
#include "pc/installation.h"

namespace testing_support {

void ResetProgram() {
  engine::ResetLibrary();
  app::ResetApplication();
}

pc::MachineConfig TestMachine() {
  pc::MachineConfig config;
  config.program_path = "C:\\PENA\\ESCRUTIN.EXE";
  return config;
}

pc::MachineConfig InstalledMachine(const std::filesystem::path& installation,
                                   const std::filesystem::path& working_folder) {
  const pc::dos::InstalledDrives installed =
      pc::dos::DrivesOfInstallation(installation, working_folder);
  pc::MachineConfig config = TestMachine();
  config.program_path = std::string(pc::dos::kInstalledProgramPath);
  config.drives = installed.drives;
  config.current_drive = installed.current_drive;
  return config;
}

}  // namespace testing_support
