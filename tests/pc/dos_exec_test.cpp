/*
 * Checks how the simulated DOS loads and runs a child program: the errors it answers, the memory
 * it requires, and the environment, command tail and exit code that pass between parent and child.
 * The fixture puts a program on drive C: and a parameter block in the PC's memory; the tests then
 * call through Run and look at the reply and at the children recorded.
 */
#include "pc/dos_exec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/dos_memory.h"
#include "pc/memory.h"
#include "pc/sim/simulated_pc.h"
#include "support/fresh_program.h"

namespace {

namespace fs = std::filesystem;
using namespace pc;
using namespace pc::dos;

constexpr FarPtr kBlock{0x1800, 0};
// The tail lies 32 bytes into the block's segment, clear of the 14-byte parameter block at its
// start.
constexpr FarPtr kTail{0x1800, 0x20};
// The offset has to be 0, because the parameter block names an environment by its segment alone.
constexpr FarPtr kEnvironment{0x1900, 0};

class LoadAndExecuteTest : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    const fs::path tools = fs::path(pc_.HostFolder('C')) / "TOOLS";
    // A folder with a program's name, for the case where the path exists but cannot be run.
    fs::create_directories(tools / "SUB.EXE");
    std::ofstream(tools / "Tool.Exe") << "x";
    // An empty tail: length 0, then the carriage return that ends it.
    PokeByte(kTail, 0);
    PokeByte(Advance(kTail, 1), 0x0D);
    // Environment segment 0 makes the child inherit its parent's.
    WriteExecParameterBlock(kBlock, {0, kTail, {}, {}});
  }
  DosReply Run(std::string_view path, uint8_t subfunction = kLoadAndExecute) {
    return LoadAndExecute(subfunction, path, kBlock);
  }
};

TEST_F(LoadAndExecuteTest, DosAnswersWhyAProgramCannotBeLoaded) {
  struct Case {
    const char* path;
    uint8_t subfunction;
    uint16_t error;  // 0: it ran
  };
  const Case cases[] = {
      {"C:\\TOOLS\\TOOL.EXE", 0, 0},  // names are found whatever their case
      {"c:\\tools\\tool.exe", 0, 0},
      {"C:\\TOOLS\\NONE.EXE", 0, kFileNotFound},
      {"C:\\NONE\\TOOL.EXE", 0, kPathNotFound},
      {"Q:\\TOOL.EXE", 0, kPathNotFound},
      {"C:\\TOOLS\\SUB.EXE", 0, kAccessDenied},  // a folder
      {"C:\\TOOLS\\TOOL.EXE", 1, kInvalidFunction},
  };
  for (const Case& c : cases) {
    const DosReply reply = Run(c.path, c.subfunction);
    EXPECT_EQ(reply.carry, c.error != 0) << c.path;
    if (c.error != 0) {
      EXPECT_EQ(reply.ax, c.error) << c.path;
    }
  }
  // Just the two cases with error 0 started a child; the refused calls recorded none.
  EXPECT_EQ(pc_.Children().size(), 2u);
}

TEST_F(LoadAndExecuteTest, AChildNeedsSixtyFourKilobytesOfFreeMemory) {
  struct Case {
    uint16_t free_paragraphs;
    bool runs;
  };
  const Case cases[] = {{kChildParagraphs, true}, {kChildParagraphs - 1, false}};
  for (const Case& c : cases) {
    // Each round starts on a fresh machine, since the memory allocated below would still be taken
    // in the next. SetUp then puts the program and the parameter block in place again.
    Boot(testing_support::TestMachine());
    SetUp();
    const uint16_t largest = LargestFreeBlock();
    // The extra 1 is the paragraph DOS uses for the header of a memory block. With 30,000
    // paragraphs free and 4,096 wanted, 25,903 are allocated, and with the header 30,000 - 25,904
    // = 4,096 remain.
    AllocateMemory(static_cast<uint16_t>(largest - c.free_paragraphs - 1));
    ASSERT_EQ(LargestFreeBlock(), c.free_paragraphs);
    const DosReply reply = Run("C:\\TOOLS\\TOOL.EXE");
    EXPECT_EQ(reply.ok(), c.runs) << c.free_paragraphs;
    if (!c.runs) {
      EXPECT_EQ(reply.ax, kInsufficientMemory);
    }
  }
}

TEST_F(LoadAndExecuteTest, TheChildGetsTheEnvironmentItIsGivenAndItsExitCodeIsKept) {
  // The length is given because the text contains zeros. "PATH=C:\DOS" and its zero take 12 bytes,
  // the COMSPEC string and its zero 23, and the last zero, which ends the environment, makes 36.
  const std::string strings = std::string("PATH=C:\\DOS\0COMSPEC=C:\\COMMAND.COM\0\0", 36);
  for (size_t i = 0; i < strings.size(); ++i)
    PokeByte(Advance(kEnvironment, static_cast<uint32_t>(i)), static_cast<uint8_t>(strings[i]));
  WriteExecParameterBlock(kBlock, {kEnvironment.segment, kTail, {}, {}});
  pc_.AnswerChildren([](const ChildRequest&) { return ExecReply{0, 42}; });
  ASSERT_TRUE(Run("C:\\TOOLS\\TOOL.EXE").ok());
  ASSERT_EQ(pc_.Children().size(), 1u);
  EXPECT_FALSE(pc_.Children()[0].inherits_environment);
  EXPECT_EQ(pc_.Children()[0].environment,
            (std::vector<std::string>{"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM"}));
  EXPECT_EQ(LastChildExitCode(), 42);
}

TEST_F(LoadAndExecuteTest, ATailIsReadNoFurtherThanItsLengthOrItsCarriageReturn) {
  struct Case {
    std::string dos_form;
    std::string text;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"\x03   \r", "   ", {}},
      {"\x05 a\tb \r", " a\tb ", {"a", "b"}},
      {"\x09 ab\rcdefg", " ab", {"ab"}},  // the CR comes before the length's end
      {"\x02xyz\r", "xy", {"xy"}},        // the length comes first
      {std::string("\x02\x82\xA4\r", 4), "\x82\xA4", {"éñ"}},  // CP850 becomes UTF-8
  };
  for (const Case& c : cases) {
    // The first byte written is the tail's length; the text begins at the second.
    for (size_t i = 0; i < c.dos_form.size(); ++i)
      PokeByte(Advance(kTail, static_cast<uint32_t>(i)), static_cast<uint8_t>(c.dos_form[i]));
    EXPECT_EQ(CommandTailText(kTail), c.text);
    EXPECT_EQ(ArgumentsOfTail(c.text), c.arguments) << c.text;
  }
}

}  // namespace
