#pragma once
// The simulated PC of the targets. Every input runs on a PC powered on afresh, with every module
// of the program back at its start, but over the same drive folders: they are made once for the
// whole run, so that inputs do not churn temporary folders.
#include <cstdint>

#include "pc/drives.h"
#include "pc/machine.h"
#include "pc/sim/simulated_pc.h"
#include "support/fresh_program.h"

namespace fuzzing {

// The test machine, with its drives on folders that last until the process ends.
inline const pc::MachineConfig& MachineOverLastingDrives() {
  static const pc::MachineConfig config = [] {
    static pc::sim::SimulatedPc owner;  // its folders go when the process ends
    owner.PowerOn(testing_support::TestMachine());
    pc::MachineConfig c = testing_support::TestMachine();
    for (uint8_t number = pc::dos::kDriveA; number <= pc::dos::kDriveC; ++number)
      if (const pc::dos::Drive* d = pc::dos::FindDrive(number))
        c.drives.push_back({number, d->kind, d->host_root, d->current_directory});
    return c;
  }();
  return config;
}

// Pre: `machine` was just made. Powers it on over the lasting drives, the program reset; the
// program's path is the test machine's unless one is given (DOS form).
inline void PowerOnForInput(pc::sim::SimulatedPc& machine, const char* program_path = nullptr) {
  pc::MachineConfig config = MachineOverLastingDrives();
  if (program_path) config.program_path = program_path;
  testing_support::ResetProgram();
  machine.PowerOn(config);
}

}  // namespace fuzzing
