// The tool's one pass on several threads: whatever the number of threads, every command writes
// the same bytes and reports the same first fault as the walk on one thread.
#include <gtest/gtest.h>

#include <sstream>

#include "comb1x2/combination/helper_threads.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/tool.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/combination_fixtures.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

using screen::PackedColumn;
using testing_support::ScratchFolder;
using testing_support::ToolRun;

// Takes the arguments by value, so the option added here stays out of the caller's list and the
// same command can be run again with another count.
ToolRun Tool(Arguments arguments, unsigned threads) {
  arguments.push_back("--threads");
  arguments.push_back(std::to_string(threads));
  return testing_support::Tool(arguments);
}

// Two is the smallest number that divides the work at all; fifteen is more than the seven files,
// so some threads may find no file of their own.
constexpr unsigned kThreadCounts[] = {2, 15};
constexpr const char* kWinning = "1X21X21X21X21X2";
// Differs from kWinning in the first and the last match alone, so a column near one of them is
// near the other too.
constexpr const char* kOther = "2X21X21X21X21XX";

// Moves one match on to the next of the three sign codes, the last wrapping round to the first.
// The new sign always differs from the old, so one call on a match turns a hit there into a
// failure.
PackedColumn Flip(PackedColumn c, int match) {
  return screen::WithSign(c, match,
                          static_cast<screen::SignCode>((screen::SignOfMatch(c, match) + 1) % 3));
}

// Seven files, with columns near both winners spread over all of them so that every file adds
// to the listing and the tallies.
void WriteSpreadCombination(const std::filesystem::path& folder) {
  // 98,697 columns: six files of 16,320 and a seventh that holds the last 777, so the last file is
  // a short one.
  std::vector<PackedColumn> columns = testing_support::SampleColumns(6 * 16320 + 777, 31);
  const PackedColumn winners[] = {*ParseSigns(kWinning), *ParseSigns(kOther)};
  // The step is odd, so i % 2 takes the two winners in turn; 99 columns are planted in all, from
  // index 0 to 97,706.
  for (size_t i = 0; i < columns.size(); i += 997) {
    PackedColumn c = winners[i % 2];
    // The column gets i % 5 failures, 0 to 4. The flipped matches lie 3 apart, so no match is
    // flipped twice and each flip counts. With i = 997 the base is kOther and there are two flips,
    // at f = 0 and f = 1, on matches 7 and 10 counted from 0.
    for (size_t f = 0; f < i % 5; ++f) c = Flip(c, static_cast<int>((i + 3 * f) % 15));
    columns[i] = c;
  }
  testing_support::WriteCombination(folder, EncodeCombination(columns, 1));
  testing_support::WriteBytes(folder / "COMBIMAT.1X2", scrutiny::StandardMismatchTable());
}

// The run on one thread is the measure: each command's run on more threads is compared with it
// whole, rather than with texts kept in the test.
TEST(Comb1x2Threads, EveryCommandWritesTheSameBytesWhateverTheThreads) {
  ScratchFolder folder;
  WriteSpreadCombination(folder.path);
  const std::string dir = folder.path.string();
  const std::vector<Arguments> commands = {
      {"check", dir},
      {"check", dir, "--json"},
      {"scrutinize", dir, kWinning},
      {"scrutinize", dir, kWinning, kOther, "--prized", "10"},
      {"scrutinize", dir, kWinning, kOther, "--prized", "12", "--json"},
      {"possible", dir, "1X21X2??????1X2"},
      {"possible", dir, "?X21X?1X2?X21X?", "--json"},
      {"stats", dir},
      {"stats", dir, "--json"},
  };
  for (const Arguments& command : commands) {
    const ToolRun one = Tool(command, 1);
    // Without this check, a command that failed in the same way on every number of threads would
    // pass the comparison below.
    EXPECT_EQ(one.status, kExitDone) << command[0] << ": " << one.err;
    for (unsigned threads : kThreadCounts)
      EXPECT_EQ(Tool(command, threads), one)
          << ::testing::PrintToString(command) << ", " << threads << " threads";
  }
  // The listing is long enough to cross many windows of files.
  const ToolRun prized = Tool({"scrutinize", dir, kWinning, "--prized", "10"}, 15);
  // Guards the fixture: with few columns listed, a wrong order between threads would have little
  // chance to show in the comparisons above.
  EXPECT_GT(std::count(prized.out.begin(), prized.out.end(), '\n'), 60) << prized.out;
}

// Where the system refuses threads (a process limit), each command goes on with those it got and
// writes what it writes on one thread, with the same status.
TEST(Comb1x2Threads, RefusedThreadsChangeNoOutputAndNoStatus) {
  // The refusal outlasts the call that sets it, so this object's destructor lifts it however the
  // test is left, and later tests get their threads.
  struct Refusal {
    ~Refusal() { RefuseThreadCreationFrom(std::nullopt); }
  } reset;
  ScratchFolder folder;
  WriteSpreadCombination(folder.path);
  const std::string dir = folder.path.string();
  const std::vector<Arguments> commands = {
      {"check", dir},
      {"scrutinize", dir, kWinning, kOther, "--prized", "10"},
      {"possible", dir, "1X21X2??????1X2"},
      {"stats", dir},
  };
  for (const Arguments& command : commands) {
    const ToolRun one = Tool(command, 1);
    // With 0 not even the first helper is granted; with 2 the helpers 0 and 1 start and the later
    // ones are refused, which tests a pass that is only partly staffed.
    for (unsigned refused_from : {0u, 2u}) {
      RefuseThreadCreationFrom(refused_from);
      EXPECT_EQ(Tool(command, 15), one)
          << ::testing::PrintToString(command) << ", refused from helper " << refused_from;
      // Lifted before the next command, whose measuring run is taken without any refusal.
      RefuseThreadCreationFrom(std::nullopt);
    }
  }
}

// Each defect gets a folder of its own, and what one thread reports on it is what the other counts
// must repeat, so no message is written out here.
TEST(Comb1x2Threads, TheFirstFaultInFileOrderIsTheOneReported) {
  for (const auto& defect : testing_support::CombinationDefects()) {
    ScratchFolder folder;
    testing_support::WriteCombination(folder.path, testing_support::DefectiveCombination(defect));
    testing_support::WriteBytes(folder.path / "COMBIMAT.1X2", scrutiny::StandardMismatchTable());
    for (const char* command : {"check", "stats"}) {
      const ToolRun one = Tool({command, folder.path.string()}, 1);
      for (unsigned threads : kThreadCounts)
        EXPECT_EQ(Tool({command, folder.path.string()}, threads), one)
            << defect.name << ", " << command;
    }
    const ToolRun one = Tool({"scrutinize", folder.path.string(), kWinning}, 1);
    // Holds both ways: a defect with a fault must leave the output empty, and an entry of the list
    // whose fault is kNone must still print its result.
    EXPECT_EQ(one.out.empty(), defect.fault != scrutiny::CombinationFault::kNone)
        << defect.name;  // no prize table
    for (unsigned threads : kThreadCounts)
      EXPECT_EQ(Tool({"scrutinize", folder.path.string(), kWinning}, threads), one) << defect.name;
  }
}

TEST(Comb1x2Threads, OfSeveralDamagedFilesTheFirstIsNamed) {
  ScratchFolder folder;
  WriteSpreadCombination(folder.path);
  // A bad sign in file 5, a missing file 3 and a wrong size of file 1: file 1 is told.
  auto spoil = [&](const char* name, size_t at, char byte) {
    // One byte is changed and the file goes back with its old length, so only the content is at
    // fault and not the size.
    std::vector<uint8_t> bytes = testing_support::ReadBytes(folder.path / name);
    bytes[at] = static_cast<uint8_t>(byte);
    testing_support::WriteBytes(folder.path / name, bytes);
  };
  spoil("COMB_1X2.005", 401, '\xFF');
  std::filesystem::remove(folder.path / "COMB_1X2.003");
  // Four bytes over the full 65,280, which is the length of one more column (65,280 / 16,320 = 4).
  std::filesystem::resize_file(folder.path / "COMB_1X2.001", 65284);
  for (unsigned threads : {1u, 2u, 15u}) {
    const ToolRun run = Tool({"scrutinize", folder.path.string(), kWinning}, threads);
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_NE(run.err.find("COMB_1X2.001"), std::string::npos) << threads << ": " << run.err;
    EXPECT_TRUE(run.out.empty());
  }
  // Cuts off the four bytes added above, which makes file 1 whole again. File 5 is still spoilt,
  // so the missing file 3 is now the first fault in order.
  std::filesystem::resize_file(folder.path / "COMB_1X2.001", 65280);
  for (unsigned threads : {1u, 2u, 15u})
    EXPECT_NE(Tool({"check", folder.path.string()}, threads).err.find("COMB_1X2.003: no existe"),
              std::string::npos);
}

TEST(Comb1x2Threads, TheThreadsOptionIsCheckedAsUsage) {
  ScratchFolder folder;
  for (const char* bad : {"0", "-1", "dos", "1025", "", "4x"}) {
    // Calls the shared runner directly, as the helper of this test would add a second --threads.
    // The folder is empty, yet the status is the one for usage: the bad option is told and not the
    // missing combination.
    const ToolRun run = testing_support::Tool({"check", folder.path.string(), "--threads", bad});
    EXPECT_EQ(run.status, kExitUsage) << bad;
    EXPECT_NE(run.err.find("--threads va de 1 a 1024"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace comb1x2
