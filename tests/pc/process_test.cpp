#include <gtest/gtest.h>

#include <string>

#include "pc/dos_process.h"
#include "pc/host/program_path.h"
#include "pc/memory.h"
#include "support/fresh_program.h"

namespace {

class ProcessTest : public testing_support::FreshProgram {};

// Reads a zero-terminated string from PC memory.
std::string StringAt(pc::FarPtr& at) {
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
    pc::dos::PrintString(text);
    pc::dos::Terminate(3);
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(pc_.Beeps(), 1);
  EXPECT_EQ(pc::dos::ConsoleOutput(), "\ahi");
}

TEST(ProgramPath, TheHostPathInDosFormOnDriveC) {
  struct Case {
    const char* host;
    const char* dos;  // empty: refused
  };
  const std::string long_dir = "/" + std::string(64, 'd') + "/";  // C: + 66 = 68 with slashes
  const std::string too_long = "/" + std::string(65, 'd') + "/";
  const Case cases[] = {
      {"/home/socio/pena/escrutinio", "C:\\home\\socio\\pena\\escrutinio"},
      {"/home/socio/Peña/escrutinio", "C:\\home\\socio\\Pe\xA4" "a\\escrutinio"},
      {"/home/socio/€/escrutinio", ""},  // CP850 has no euro sign
      {"relative/escrutinio", ""},
  };
  for (const Case& c : cases) {
    const pc::host::ProgramPath p = pc::host::DosFormOfProgram(c.host);
    EXPECT_EQ(p.dos_path, c.dos) << c.host;
    EXPECT_EQ(p.error.empty(), std::string(c.dos).size() > 0) << c.host;
  }
  EXPECT_TRUE(pc::host::DosFormOfProgram(long_dir + "escrutinio").error.empty());
  EXPECT_FALSE(pc::host::DosFormOfProgram(too_long + "escrutinio").error.empty());
}

}  // namespace
