// The generator's work shared among threads gives what one thread gives: develop's columns in
// the development's order, and guarantee's marks and distances.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <thread>

#include "comb1x2/generator/conditions.h"
#include "comb1x2/generator/development_search.h"
#include "comb1x2/generator/forecast.h"
#include "comb1x2/generator/guarantee_search.h"

namespace comb1x2 {
namespace {

// The forecast allows 3^11 * 2^3 = 1,417,176 columns before the conditions, and the list made by
// one thread is the reference. Comparing vectors checks order as well as content, so shares joined
// in the wrong order fail even if they hold the right columns.
TEST(DevelopThreads, KeptColumnsAndCountsAreThoseOfOneThread) {
  Forecast forecast;
  ForecastError forecast_error;
  ASSERT_TRUE(ParseForecast("1X2 1X2 1X2 1X2 1X2 X2 X2 1X2 1X2 1 1X2 1X2 1X2 12 1X2", forecast,
                            forecast_error));
  std::istringstream in("signs 1=3-9\nrun *<=4\ngroup 1\nvariants 5-10\n1-8: interruptions 3-6\n");
  Conditions conditions;
  ConditionError error;
  ASSERT_TRUE(ParseConditionsFile(in, conditions, error));
  const std::vector<screen::PackedColumn> one = KeptColumns(forecast, conditions, 1);
  // Two empty lists would be equal, so the comparisons below prove something only if the
  // conditions leave columns.
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(KeptColumns(forecast, conditions, 5), one);
  EXPECT_EQ(CountKept(forecast, conditions, 5), one.size());
  // Both calls get the same kept count, so a difference in the removals can come only from the
  // number of threads.
  const DevelopmentCount single = CountRemovals(forecast, conditions, one.size(), 1);
  const DevelopmentCount shared = CountRemovals(forecast, conditions, one.size(), 5);
  EXPECT_EQ(shared.removed_by_must, single.removed_by_must);
  EXPECT_EQ(shared.removed_by_group, single.removed_by_group);
}

TEST(DevelopThreads, MarksJoinedAndDistancesMeasuredOnThreads) {
  std::mt19937 random(3);
  std::vector<std::vector<uint8_t>> files(4);
  for (std::vector<uint8_t>& bytes : files)
    for (int i = 0; i < 2000; ++i) {
      uint32_t column = 0;
      for (int m = 0; m < 15; ++m)
        column = screen::WithSign(column, m, static_cast<screen::SignCode>(random() % 3));
      // Four bytes a column, lowest first, so each file ends with 2000 * 4 = 8000 bytes.
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(column >> (8 * b)));
    }
  Coverage alone;
  std::vector<ColumnMarks> one(1);
  for (const auto& bytes : files) MarkColumnBytes(one[0], bytes);
  JoinMarks(alone, one, 1);
  MeasureDistances(alone, 1);

  Coverage shared;
  // One element per file, sized before the threads start: each thread writes only its own element,
  // and the vector must not grow while they hold references into it.
  std::vector<ColumnMarks> marks(files.size());
  std::vector<std::thread> pool;
  // The index is captured by value because the loop changes it while the threads run.
  for (size_t t = 0; t < files.size(); ++t)
    pool.emplace_back([&, t] { MarkColumnBytes(marks[t], files[t]); });
  for (std::thread& thread : pool) thread.join();
  JoinMarks(shared, marks, 4);
  MeasureDistances(shared, 4);
  EXPECT_EQ(shared.columns, 8000u);
  EXPECT_EQ(shared.seeds, alone.seeds);
  EXPECT_EQ(shared.distance, alone.distance);
}

}  // namespace
}  // namespace comb1x2
