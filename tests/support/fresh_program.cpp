/*
 * Puts the program's modules back to their start and builds the configurations that tests boot
 * with; the installed machine is the default one with its drives taken from host folders.
 */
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
  return pc::dos::WithInstalledDrives(TestMachine(), installation, working_folder);
}

}  // namespace testing_support
