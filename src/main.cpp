// Start-up on the host PC: find the program's own path, then run the program on the PC.
#include <cstdio>

#include "app/startup.h"
#include "pc/host/host_pc.h"
#include "pc/host/program_path.h"

int main() {
  const pc::host::ProgramPath self = pc::host::ThisProgram();
  if (!self.error.empty()) {
    std::fprintf(stderr, "escrutinio: %s\n", self.error.c_str());
    return 1;
  }
  pc::MachineConfig config;
  config.program_path = self.dos_path;
  return pc::host::RunOnHost(config, app::Start);
}
