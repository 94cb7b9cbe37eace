// The tool's walk applies every rule of the combination test: each defective combination is
// refused for its own rule, each edge passes.
#include "comb1x2/combination/host_walk.h"

#include <gtest/gtest.h>

#include "support/combination_fixtures.h"
#include "support/scratch_folder.h"

namespace comb1x2 {
namespace {

TEST(HostWalk, EachDefectIsRefusedForItsOwnRule) {
  for (const auto& defect : testing_support::CombinationDefects()) {
    testing_support::ScratchFolder folder;
    testing_support::WriteCombination(folder.path, testing_support::DefectiveCombination(defect));
    HostCombination combination;
    CombinationSummary summary;
    WalkStop stop;
    const bool passed = TestHostCombination(folder.path, combination, summary, stop);
    EXPECT_EQ(passed, defect.fault == scrutiny::CombinationFault::kNone)
        << defect.name << ": " << stop.reason;
    EXPECT_EQ(stop.fault, defect.fault) << defect.name << ": " << stop.reason;
  }
}

TEST(HostWalk, AFileBeforeTheLastOfTheWrongSizeIsNotRead) {
  // A file of 65,284 bytes would not fit the buffer's 65,280 + 32: it is refused on its size.
  testing_support::ScratchFolder folder;
  auto files = comb1x2::EncodeCombination(testing_support::SampleColumns(16320 * 2, 1), 1);
  files.column_files[0].resize(1 << 20, 0xFF);
  testing_support::WriteCombination(folder.path, files);
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  EXPECT_FALSE(TestHostCombination(folder.path, combination, summary, stop));
  EXPECT_EQ(stop.fault, scrutiny::CombinationFault::kColumnFileSize);
  EXPECT_EQ(stop.reason, "COMB_1X2.000: tamaño 1.048.576 (debe ser 65.280)");
}

// A walk that reads the files again after the test (the listing) reads each only while it is
// the file tested: one replaced by another program in between stops it, whatever the type.
TEST(HostWalk, AFileChangedAfterTheTestStopsTheWalkThatReadsItAgain) {
  for (const uint16_t type : {0, 1}) {
    SCOPED_TRACE(type);
    testing_support::ScratchFolder folder;
    const auto tested = EncodeCombination(testing_support::SampleColumns(16320 * 2, 1), type);
    testing_support::WriteCombination(folder.path, tested);
    HostCombination combination;
    CombinationSummary summary;
    WalkStop stop;
    ASSERT_TRUE(TestHostCombination(folder.path, combination, summary, stop)) << stop.reason;
    uint32_t visited = 0;
    const auto count_files = [&](const ColumnFile&, WalkStop&) { return ++visited, true; };
    ASSERT_TRUE(WalkColumnFiles(combination, count_files, stop)) << stop.reason;
    EXPECT_EQ(visited, 2u);
    const auto other = EncodeCombination(testing_support::SampleColumns(16320 * 2, 2), type);
    testing_support::WriteBytes(folder.path / "COMB_1X2.001", other.column_files[1]);
    visited = 0;
    EXPECT_FALSE(WalkColumnFiles(combination, count_files, stop));
    EXPECT_EQ(visited, 1u) << "the changed file was handed over";
    EXPECT_EQ(stop.reason, "COMB_1X2.001 ha cambiado desde que se comprobó");
  }
}

}  // namespace
}  // namespace comb1x2
