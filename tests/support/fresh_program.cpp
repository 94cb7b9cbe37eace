#include "support/fresh_program.h"

#include "app/application_state.h"
#include "engine/library_state.h"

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

}  // namespace testing_support
