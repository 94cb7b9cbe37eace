/*
 * Checks what a program finds in memory at its start and how it leaves. The first test walks from
 * the PSP to the environment block, string by string; the second runs a small program through the
 * simulator and looks at its exit code, beeps and console text.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc/dos_process.h"
#include "pc/memory.h"
#include "support/fresh_program.h"

namespace {

class ProcessTest : public testing_support::FreshProgram {};

// Reads a zero-terminated string from PC memory.
std::string StringAt(pc::FarPtr& at) {
  // Moves the caller's pointer past the closing zero, so successive calls read successive strings.
  std::string s;
  for (uint8_t b; (b = pc::PeekByte(at)) != 0; at = pc::Advance(at, 1)) s.push_back(char(b));
  at = pc::Advance(at, 1);
  return s;
}

TEST_F(ProcessTest, TheEnvironmentBlockEndsWithTheProgramsPathAsDosLaysItOut) {
  pc::MachineConfig config = testing_support::TestMachine();
  config.environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"};
  Boot(config);
  const uint16_t psp = pc::dos::CurrentPsp();
  pc::FarPtr at{pc::PeekWord({psp, pc::dos::kPspEnvironmentOffset}), 0};
  EXPECT_EQ(StringAt(at), "COMSPEC=C:\\COMMAND.COM");
  EXPECT_EQ(StringAt(at), "PATH=C:\\DOS");
  EXPECT_EQ(StringAt(at), "");  // the empty string that ends the variables
  EXPECT_EQ(pc::PeekWord(at), 1);
  at = pc::Advance(at, 2);
  EXPECT_EQ(StringAt(at), "C:\\PENA\\ESCRUTIN.EXE");
}

TEST_F(ProcessTest, TerminateUnwindsWithTheExitCodeAndBelRings) {
  const auto code = pc::sim::Run([] {
    pc::dos::WriteCharacter(0x07);
    const uint8_t text[] = {'h', 'i', '$', 'x'};
    // The dollar sign ends the text, so neither it nor the x is printed.
    pc::dos::PrintString(text);
    pc::dos::Terminate(3);
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(pc_.Beeps(), 1);
  EXPECT_EQ(pc::dos::ConsoleOutput(), "\ahi");
}

}  // namespace
