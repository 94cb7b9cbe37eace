// The possible prizes on several threads: the tally (each thread's own counters, or one table
// shared by all), the transform and the summary give the same figures, to the last bit, whatever
// the number of threads.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/scoring/possible_results.h"
#include "comb1x2/scoring/possible_summary.h"
#include "comb1x2/tool.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/combination_fixtures.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

using testing_support::ScratchFolder;

std::vector<uint8_t> BytesOf(const std::vector<screen::PackedColumn>& columns) {
  std::vector<uint8_t> bytes(4 * columns.size());
  for (size_t i = 0; i < columns.size(); ++i)
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(columns[i] >> (8 * b));
  return bytes;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PossibleThreads, TheTransformAndTheSummaryAreTheSameOnAnyThreads) {
  const std::vector<uint8_t> bytes = BytesOf(testing_support::SampleColumns(5000, 3));
  std::mt19937 random(8);
  for (const char* text : {"1X2?????????1X?", "1?????????????2"}) {
    const PartialColumn partial = *ParsePartialColumn(text);
    SignOdds odds = EvenOdds();
    for (int m : partial.unknown) odds[m] = {0.5, 0.3, 0.2};
    odds[partial.unknown[0]] = {0.1, 0.1, 0.8};
    const PossibleCount one = CountPossibleColumns(partial, bytes, 1);
    const PossibleSummary alone = SummarisePossible(one, &odds, 1);
    for (unsigned threads : {2u, 5u}) {
      const PossibleCount many = CountPossibleColumns(partial, bytes, threads);
      EXPECT_EQ(many.counts, one.counts) << text << ", " << threads;
      EXPECT_EQ(many.without_errors, one.without_errors) << text << ", " << threads;
      const PossibleSummary together = SummarisePossible(many, &odds, threads);
      for (int c = 0; c < kPossibleCategories; ++c) {
        EXPECT_EQ(together.categories[c].results_reached, alone.categories[c].results_reached);
        EXPECT_EQ(together.categories[c].most_result, alone.categories[c].most_result);
        EXPECT_TRUE(
            SameBits(together.categories[c].average_columns, alone.categories[c].average_columns))
            << text << ", " << threads << " threads, " << kCategoryHits[c];
      }
    }
  }
}

// Through the tool: few unknown matches count in each thread's own counters; with thirteen, one
// thread keeps its own and four share one table.
TEST(PossibleThreads, TheToolWritesTheSameWhateverTheThreads) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  testing_support::WriteCombination(
      folder.path, EncodeCombination(testing_support::SampleCombinationColumns(), 1));
  testing_support::WriteBytes(folder.path / "COMBIMAT.1X2", scrutiny::StandardMismatchTable());
  for (const char* partial : {"1X21X2?????1X21", "1X?????????????"}) {
    const Arguments arguments = {"possible", dir, partial, "--summary", "--json", "--threads"};
    Arguments one = arguments, many = arguments;
    one.push_back("1");
    many.push_back("4");
    const testing_support::ToolRun alone = testing_support::Tool(one);
    ASSERT_EQ(alone.status, kExitDone) << alone.err;
    EXPECT_EQ(testing_support::Tool(many), alone) << partial;
  }
}

}  // namespace
}  // namespace comb1x2
