// The simulated PC's faults told by what a call works on: they strike the n-th call of their
// function on their file or drive, whatever other files are used meanwhile; named by neither,
// the n-th call of the function from the injection on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc/dos_errors.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "support/fresh_program.h"

namespace {

using namespace pc::dos;

class FaultInjection : public testing_support::FreshProgram {
 protected:
  void SetUp() override { PowerOnWithFiles(); }
  void PowerOnWithFiles() {
    Boot(testing_support::TestMachine());
    for (const char* name : {"UNO.TXT", "DOS.TXT"})
      std::ofstream(std::filesystem::path(pc_.HostFolder('C')) / name) << "x";
    std::ofstream(std::filesystem::path(pc_.HostFolder('A')) / "UNO.TXT") << "x";
  }
  // Opens the paths in turn (each closed again); which of the opens failed, from 1.
  std::vector<int> FailedOpens(std::initializer_list<const char*> paths) {
    std::vector<int> failed;
    int n = 0;
    for (const char* path : paths) {
      ++n;
      const DosReply r = OpenHandle(path, kReadOnly);
      if (r.carry)
        failed.push_back(n);
      else
        CloseHandle(r.ax);
    }
    return failed;
  }
};

TEST_F(FaultInjection, AFaultOnAFileStrikesOnlyTheCallsOnThatFile) {
  struct Case {
    const char* what;
    pc::sim::CallFault fault;
    std::vector<int> failed;
  };
  const Case cases[] = {
      {"a name alone, any case", pc::sim::OnFile(0x3D, "uno.txt", kAccessDenied), {2}},
      {"its second open", pc::sim::OnFile(0x3D, "UNO.TXT", kAccessDenied, 2), {3}},
      {"a whole path", pc::sim::OnFile(0x3D, "A:\\UNO.TXT", kAccessDenied), {4}},
      {"a drive", pc::sim::OnDrive(0x3D, 'a', kAccessDenied), {4}},
      {"another function", pc::sim::OnFile(0x3C, "UNO.TXT", kAccessDenied), {}},
      {"any file, counted from the injection", pc::sim::OnNextCall(0x3D, kAccessDenied, 3), {3}},
  };
  for (const Case& c : cases) {
    PowerOnWithFiles();
    pc_.InjectFault(c.fault);
    EXPECT_EQ(FailedOpens({"C:\\DOS.TXT", "C:\\UNO.TXT", "UNO.TXT", "A:\\UNO.TXT"}), c.failed)
        << c.what;
  }
}

TEST_F(FaultInjection, ANextCallFaultStrikesACallThatWorksOnNoFile) {
  const AllocateReply before = AllocateMemory(1);
  ASSERT_FALSE(before.carry);
  pc_.InjectFault(pc::sim::OnNextCall(0x48, kInsufficientMemory));
  EXPECT_TRUE(AllocateMemory(1).carry);
  EXPECT_FALSE(AllocateMemory(1).carry) << "only the first call from the injection fails";
}

TEST_F(FaultInjection, AHandleCallIsOnTheFileItsHandleWasOpenedOn) {
  const DosReply dos = OpenHandle("C:\\DOS.TXT", kReadOnly);
  const DosReply uno = OpenHandle("C:\\UNO.TXT", kReadOnly);
  ASSERT_FALSE(dos.carry || uno.carry);
  pc_.InjectFault(pc::sim::OnFile(0x3E, "UNO.TXT", kInvalidHandle));
  EXPECT_FALSE(CloseHandle(dos.ax).carry);
  EXPECT_TRUE(CloseHandle(uno.ax).carry);
  // The handle, freed, stands for no file: the next file to take it is another.
  const DosReply again = OpenHandle("C:\\DOS.TXT", kReadOnly);
  ASSERT_FALSE(again.carry);
  pc_.InjectFault(pc::sim::OnFile(0x3E, "UNO.TXT", kInvalidHandle));
  EXPECT_FALSE(CloseHandle(again.ax).carry);
}

}  // namespace
