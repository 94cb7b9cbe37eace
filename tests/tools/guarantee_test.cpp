// The best category a combination reaches for each result of a forecast, against counting the
// hits of every column on every result.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "comb1x2/generator/conditions.h"
#include "comb1x2/generator/development_search.h"
#include "comb1x2/generator/forecast.h"
#include "comb1x2/generator/guarantee_search.h"
#include "comb1x2/text/column_text.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

using screen::PackedColumn;
using testing_support::Tool;

PackedColumn RandomColumn(std::mt19937& random) {
  PackedColumn column = 0;
  for (int m = 0; m < 15; ++m)
    column = screen::WithSign(column, m, static_cast<screen::SignCode>(random() % 3));
  return column;
}

// The prize table's category: hits over matches 1-14, and 15 for 14 of them with match 15 too.
int BestCategory(const std::vector<PackedColumn>& columns, PackedColumn result) {
  // Stays -1 when no column counts, which is distinct from a best of 0 hits.
  int best = -1;
  for (const PackedColumn column : columns) {
    if (screen::IsExcluded(column)) continue;
    int hits = 0;
    for (int m = 0; m < 14; ++m)
      hits += screen::SignOfMatch(column, m) == screen::SignOfMatch(result, m);
    // Index 14 is match 15, which adds only to a full 14. A column with 13 hits and match 15 right
    // stays at 13.
    if (hits == 14 && screen::SignOfMatch(column, 14) == screen::SignOfMatch(result, 14)) hits = 15;
    best = std::max(best, hits);
  }
  return best;
}

// The columns must be added before the distances are measured, since the distances are taken from
// the columns marked so far.
Coverage CoverageOf(const std::vector<PackedColumn>& columns, unsigned threads) {
  Coverage coverage;
  AddColumns(coverage, columns);
  MeasureDistances(coverage, threads);
  return coverage;
}

TEST(Guarantee, EveryResultOfTheWholeSpaceGetsItsBestCategory) {
  std::mt19937 random(15);
  for (const size_t size : {1u, 7u, 300u}) {
    std::vector<PackedColumn> columns;
    for (size_t i = 0; i < size; ++i) columns.push_back(RandomColumn(random));
    // Near misses of the columns as results too: 14 hits with match 15 wrong, one sign off.
    std::vector<PackedColumn> results;
    for (int i = 0; i < 1500; ++i) results.push_back(RandomColumn(random));
    for (const PackedColumn column : columns) {
      results.push_back(column);
      // Adding 1 modulo 3 always gives another sign, so this result differs from its column in
      // match 15 alone and that column gives it 14.
      results.push_back(screen::WithSign(
          column, 14, static_cast<screen::SignCode>((screen::SignOfMatch(column, 14) + 1) % 3)));
      // Match 4 is wrong here and match 15 right, so this column gives 13, not 14.
      results.push_back(screen::WithSign(
          column, 3, static_cast<screen::SignCode>((screen::SignOfMatch(column, 3) + 2) % 3)));
    }
    // An excluded column counts for nothing.
    columns.push_back(RandomColumn(random) | screen::kExclusionMark);
    // With its mark removed the excluded column becomes a result, which would reach 15 if the
    // column were wrongly counted.
    results.push_back(columns.back() & ~screen::kExclusionMark);
    for (const unsigned threads : {1u, 4u}) {
      const Coverage coverage = CoverageOf(columns, threads);
      // The list now holds size + 1 columns; the excluded one must not be in the count.
      EXPECT_EQ(coverage.columns, size);
      for (const PackedColumn result : results)
        ASSERT_EQ(CategoryOf(coverage, result), BestCategory(columns, result))
            << ColumnLine(result) << ", " << size << " columns, " << threads << " threads";
    }
  }
}

TEST(Guarantee, DistributionAndWorstCaseOverAForecastAndItsConditions) {
  std::mt19937 random(27);
  for (int trial = 0; trial < 16; ++trial) {
    Forecast forecast;
    for (uint8_t& allowed : forecast.allowed) allowed = 1u << (random() % 3);
    // The seven draws may hit the same match twice, so at most seven matches vary and the
    // development has at most 3^7 = 2187 results, few enough to check each against every column.
    for (int variable = 0; variable < 7; ++variable)
      forecast.allowed[random() % 15] = static_cast<uint8_t>(1 + random() % 7);
    std::vector<PackedColumn> columns;
    for (int i = 1 + random() % 40; i > 0; --i) {
      // Columns near the forecast, so that every category is met.
      PackedColumn column = Development(forecast)[random() % DevelopmentSize(forecast)];
      // Up to four redraws, each of which may pick the sign already there, so a column keeps at
      // least 11 of its 15 signs.
      for (int flips = random() % 5; flips > 0; --flips)
        column =
            screen::WithSign(column, random() % 15, static_cast<screen::SignCode>(random() % 3));
      columns.push_back(column);
    }
    Conditions conditions;
    // Even trials run with no conditions and odd ones with several, so both the whole development
    // and a filtered one are counted.
    if (trial % 2 == 1) {
      std::istringstream in("signs 1=3-12\ngroup 1\nrun *<=3\n1-8: interruptions 2-7\n");
      ConditionError error;
      ASSERT_TRUE(ParseConditionsFile(in, conditions, error));
    }
    std::array<uint64_t, 16> expected{};
    // 16 is above every category, so the first kept result always replaces it; if it is still 16
    // at the end, the conditions kept no result.
    int worst = 16;
    std::vector<PackedColumn> worst_results;
    for (const PackedColumn result : Development(forecast)) {
      if (RefusalOf(conditions, result).kind != Refusal::kKept) continue;
      const int best = BestCategory(columns, result);
      ++expected[best];
      // A lower category empties the list and an equal one extends it up to three, so the list
      // holds the first worst results in development order. Bests of 12, 11, 11, 13 leave the two
      // with 11. The worst is updated last because both comparisons need its previous value.
      if (best < worst) worst_results.clear();
      if (best <= worst && worst_results.size() < 3) worst_results.push_back(result);
      worst = std::min(worst, best);
    }
    const Coverage coverage = CoverageOf(columns, 3);
    const GuaranteeCount count = CountGuarantee(coverage, forecast, conditions, 3, 3);
    EXPECT_EQ(count.by_category, expected) << ForecastText(forecast);
    // With no result kept there is no worst case, and the count reports -1.
    EXPECT_EQ(count.worst, worst == 16 ? -1 : worst);
    EXPECT_EQ(count.worst_results, worst_results);
  }
}

TEST(Guarantee, CommandProvesTheGuaranteeOfADevelopmentItWasBuiltFrom) {
  testing_support::ScratchFolder scratch;
  const std::string folder = (scratch.path / "bet").string();
  const std::string forecast = "1X2 1 1 X2 1 1 1 1 1 1 1 1 1 1 1X2";
  ASSERT_EQ(Tool({"develop", forecast, "--into", folder}).status, kExitDone);
  const auto run = Tool({"guarantee", folder, forecast, "--worst", "2"});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  // The forecast has 3 * 2 * 3 = 18 results, and the folder holds each of them as a column, so
  // every result finds itself and reaches 15.
  EXPECT_NE(run.out.find("Resultados del pronóstico: 18\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("15 en 100 % de los resultados\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Garantía: 15 (14 aciertos y el 15)\n"), std::string::npos);

  // The same combination against a wider forecast: one sign off in match 2 still wins 14.
  const auto wider = Tool({"guarantee", folder, "1X2 1X 1 X2 1 1 1 1 1 1 1 1 1 1 1X2", "--json"});
  ASSERT_EQ(wider.status, kExitDone) << wider.err;
  // Allowing X in match 2 doubles the results to 36. The 18 with a 1 there are still columns and
  // reach 15. The other 18 miss match 2 in every column, which leaves 13 hits in the first 14
  // matches, and match 15 adds nothing to 13.
  EXPECT_NE(wider.out.find("\"results\": 36, \"guarantee\": 13, \"categories\": {\"15\": 18, "
                           "\"14\": 0, \"13\": 18,"),
            std::string::npos)
      << wider.out;

  const auto refused = Tool({"guarantee", folder, "1X2 1 1"});
  EXPECT_EQ(refused.status, kExitRefused);
  EXPECT_NE(refused.err.find("faltan partidos"), std::string::npos) << refused.err;
  EXPECT_EQ(Tool({"guarantee", (scratch.path / "none").string(), forecast}).status, kExitRefused);
}

// The hits a report states after "garantía: " (reduce) or "Garantía: " (guarantee).
int StatedHits(const std::string& report, const std::string& label) {
  // A missing label gives -1, which fails the callers' comparisons instead of passing for a
  // number. The search respects case, so the two reports need their own labels.
  const size_t at = report.find(label);
  return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + label.size());
}

TEST(Guarantee, ProvesWhatReduceStatesOfItsOwnReduction) {
  testing_support::ScratchFolder scratch;
  const std::string forecast = "1X2 1X2 1X2 1X2 1X X2 12 1 X 2 1 1 X 2 1";
  const std::vector<std::string> conditions = {"--condition", "signs 1=4-8", "--condition",
                                               "1-7: run *<=2"};
  std::vector<std::string> develop = {"develop", forecast};
  develop.insert(develop.end(), conditions.begin(), conditions.end());
  const auto developed = Tool(develop);
  ASSERT_EQ(developed.status, kExitDone) << developed.err;
  // Each radius gets its own folder, so the second reduction does not meet the files of the first.
  for (const char* radius : {"1", "2"}) {
    const std::string folder = (scratch.path / (std::string("r") + radius)).string();
    const auto reduced = Tool({"reduce", "-", "--radius", radius, "--iterations", "2000", "--seed",
                               "3", "--threads", "1", "--into", folder},
                              developed.out);
    ASSERT_EQ(reduced.status, kExitDone) << reduced.err;
    const int stated = StatedHits(reduced.out, "garantía: ");
    // Every column lost to the radius costs at most that many hits in 14: radius 1 states 13,
    // radius 2 states 12.
    ASSERT_EQ(stated, 14 - std::atoi(radius)) << reduced.out;
    std::vector<std::string> guarantee = {"guarantee", folder, forecast};
    // The conditions must be the ones given to develop. Without them the results it removed would
    // count too, and the reduction was never asked to cover those.
    guarantee.insert(guarantee.end(), conditions.begin(), conditions.end());
    const auto proved = Tool(guarantee);
    ASSERT_EQ(proved.status, kExitDone) << proved.err;
    // At least, not exactly: the columns kept may happen to cover the results better than the
    // radius promises.
    EXPECT_GE(StatedHits(proved.out, "Garantía: "), stated) << proved.out;
  }
}

}  // namespace
}  // namespace comb1x2
