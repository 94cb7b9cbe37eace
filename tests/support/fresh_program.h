#pragma once
// Every test begins on a freshly powered-on simulated PC with every module of the program back
// at its start.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "pc/machine.h"
#include "pc/sim/simulated_pc.h"

namespace testing_support {

// Every module of the program, library and application, back to its start (the PC is not
// touched: its power-on resets it).
void ResetProgram();

// The default machine of the tests: colour adapter, the program at C:\PENA\ESCRUTIN.EXE.
pc::MachineConfig TestMachine();

// The default machine with the drives of an installation on the host: the installation folder
// is C:\ESCRUTIN\ (the program's folder), D: the host's '/', the current directory where the
// working folder is.
pc::MachineConfig InstalledMachine(const std::filesystem::path& installation,
                                   const std::filesystem::path& working_folder);

class FreshProgram : public ::testing::Test {
 protected:
  void SetUp() override { Boot(TestMachine()); }
  void Boot(const pc::MachineConfig& config) {
    ResetProgram();
    pc_.PowerOn(config);
  }
  // Runs a program entry until it terminates (the exit code) or the script stops it.
  std::optional<uint8_t> Run(const std::function<void()>& program) { return pc::sim::Run(program); }

  pc::sim::SimulatedPc pc_;
};

}  // namespace testing_support
