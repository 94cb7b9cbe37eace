// Organisers' writes of one matchday record at the same time: each changes its own fields, and
// reads the record under the lock it writes under, so no change is lost to another.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/matchday_record.h"
#include "support/combination_fixtures.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

using testing_support::ScratchFolder;
using testing_support::Tool;

TEST(MatchdayAtOnce, ThreeWritersOfDifferentFieldsKeepEveryField) {
  const ScratchFolder folder;
  const std::string dir = folder.path.string();
  const std::vector<Arguments> writers = {
      {"matchday", dir, "--jornada", "23"},
      {"matchday", dir, "--temporada", "1995"},
      {"matchday", dir, "--signs", "1X21X21X21X21X2"},
  };
  for (int run = 0; run < 100; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(Tool({"matchday", dir, "--new"}).status, 0);
    std::vector<int> statuses(writers.size(), -1);
    {
      std::vector<std::jthread> threads;
      for (size_t i = 0; i < writers.size(); ++i)
        threads.emplace_back([&, i] { statuses[i] = Tool(writers[i]).status; });
    }
    EXPECT_EQ(statuses, std::vector<int>(writers.size(), 0));
    const std::vector<uint8_t> bytes = testing_support::ReadBytes(folder.path / "JORNADA.1X2");
    ASSERT_EQ(bytes.size(), app::kMatchdayRecordBytes);
    const app::MatchdayRecord record = app::DecodeMatchday(
        std::span<const uint8_t, app::kMatchdayRecordBytes>(bytes.data(), bytes.size()));
    EXPECT_EQ(record.matchday, 23);
    EXPECT_EQ(record.season, 1995);
    EXPECT_EQ(record.winning[0], app::kSignOne);
    EXPECT_EQ(record.winning[14], app::kSignTwo);
  }
}

}  // namespace
}  // namespace comb1x2
