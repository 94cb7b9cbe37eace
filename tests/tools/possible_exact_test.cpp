// The possible prizes against brute force: every result of the unknown matches enumerated and
// the combination scored for each with the count of the scrutiny, on small combinations with
// the unknown matches at seeded random places, match 15 among them and not.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "comb1x2/scoring/possible_odds.h"
#include "comb1x2/scoring/possible_ranking.h"
#include "comb1x2/scoring/possible_results.h"
#include "comb1x2/scoring/possible_summary.h"
#include "scrutiny/core/fast_path.h"
#include "scrutiny/core/hit_count.h"

namespace comb1x2 {
namespace {

using screen::PackedColumn;

PackedColumn RandomColumn(std::mt19937& random) {
  PackedColumn c = 0;
  for (int m = 0; m < screen::kMatches; ++m)
    c = screen::WithSign(c, m, static_cast<screen::SignCode>(random() % 3));
  return c;
}

// Columns near a centre (so that every category has columns in many results) and far from it,
// some excluded, as the bytes of a column file.
std::vector<uint8_t> ColumnBytes(size_t count, PackedColumn centre, std::mt19937& random) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < count; ++i) {
    PackedColumn c = i % 4 == 3 ? RandomColumn(random) : centre;
    for (int flips = static_cast<int>(random() % 5); flips > 0; --flips)
      c = screen::WithSign(c, static_cast<int>(random() % 15),
                           static_cast<screen::SignCode>(random() % 3));
    if (random() % 17 == 0) c |= screen::kExclusionMark;
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(c >> (8 * b)));
  }
  return bytes;
}

// `unknown` matches at random places, match 15 among them when asked.
PartialColumn RandomPartial(size_t unknown, bool match15_unknown, std::mt19937& random) {
  std::vector<int> places = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  std::shuffle(places.begin(), places.end(), random);
  places.resize(unknown - match15_unknown);
  if (match15_unknown) places.push_back(14);
  std::sort(places.begin(), places.end());
  PartialColumn partial{RandomColumn(random), places};
  for (int m : places) partial.known = screen::WithSign(partial.known, m, screen::kSign1);
  return partial;
}

SignOdds RandomOdds(const PartialColumn& partial, std::mt19937& random) {
  SignOdds odds = EvenOdds();
  for (int m : partial.unknown) {
    std::array<double, 3> p{};
    for (double& x : p) x = static_cast<double>(random() % 100);
    p[random() % 3] += 1;  // never all zero; a zero among them is a sure sign out
    const double sum = p[0] + p[1] + p[2];
    for (int s = 0; s < 3; ++s) odds[m][s] = p[s] / sum;
  }
  return odds;
}

// The brute force: the prizes of every result, from a scrutiny of the columns for it.
std::vector<PossiblePrizes> ScrutinyOfEveryResult(const PartialColumn& partial,
                                                  const std::vector<uint8_t>& bytes) {
  const scrutiny::MismatchTable table =
      scrutiny::AcceptMismatchTable(scrutiny::StandardMismatchTable());
  std::vector<PossiblePrizes> prizes;
  for (uint64_t r = 0; r < ResultCount(partial); ++r) {
    scrutiny::HitTally tally;
    scrutiny::ScoreColumns(table, ResultColumn(partial, r), bytes, tally);
    PossiblePrizes p{};
    for (int c = 0; c < kPossibleCategories; ++c) p[c] = tally.prizes[kCategoryHits[c]];
    prizes.push_back(p);
  }
  return prizes;
}

double WeightOf(const PartialColumn& partial, const SignOdds* odds, uint64_t result) {
  if (odds == nullptr) return 1.0 / static_cast<double>(ResultCount(partial));
  double weight = 1;
  const PackedColumn column = ResultColumn(partial, result);
  for (int m : partial.unknown) weight *= (*odds)[m][screen::SignOfMatch(column, m)];
  return weight;
}

void ExpectSummaryOf(const PartialColumn& partial, const std::vector<PossiblePrizes>& prizes,
                     const PossibleSummary& summary, const SignOdds* odds,
                     const std::string& label) {
  ASSERT_EQ(summary.results, prizes.size()) << label;
  for (int c = 0; c < kPossibleCategories; ++c) {
    CategorySummary expected;
    for (uint64_t r = 0; r < prizes.size(); ++r) {
      const uint32_t n = prizes[r][c];
      expected.results_reached += n > 0;
      if (n > expected.most_columns) {
        expected.most_columns = n;
        expected.most_result = r;
      }
      expected.average_columns += WeightOf(partial, odds, r) * n;
    }
    const CategorySummary& got = summary.categories[c];
    const std::string where = label + ", " + std::to_string(kCategoryHits[c]) + " hits";
    EXPECT_EQ(got.results_reached, expected.results_reached) << where;
    EXPECT_EQ(got.most_columns, expected.most_columns) << where;
    EXPECT_EQ(got.most_result, expected.most_result) << where;
    EXPECT_NEAR(got.average_columns, expected.average_columns,
                1e-12 * std::max(1.0, expected.average_columns))
        << where;
  }
}

void ExpectRankingOf(const PossibleCount& count, const std::vector<PossiblePrizes>& prizes,
                     const std::string& label) {
  for (int c = 0; c < kPossibleCategories; ++c) {
    std::vector<std::pair<uint32_t, uint64_t>> all;  // (columns, result)
    for (uint64_t r = 0; r < prizes.size(); ++r)
      if (prizes[r][c] > 0) all.push_back({prizes[r][c], r});
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (uint64_t limit : {uint64_t{1}, uint64_t{7}, kDefaultRankingLimit, uint64_t{1} << 40}) {
      const std::vector<RankedResult> ranked = RankResults(count, c, limit);
      ASSERT_EQ(ranked.size(), std::min<uint64_t>(limit, all.size())) << label << ", " << c;
      for (size_t i = 0; i < ranked.size(); ++i) {
        EXPECT_EQ(ranked[i].columns, all[i].first) << label << ", " << c << ", place " << i;
        EXPECT_EQ(ranked[i].result, all[i].second) << label << ", " << c << ", place " << i;
      }
    }
  }
}

// Every figure of one partial column against the brute force.
void ExpectExact(const PartialColumn& partial, const std::vector<uint8_t>& bytes,
                 std::mt19937& random, const std::string& label) {
  const PossibleCount count = CountPossibleColumns(partial, bytes, 3);
  const std::vector<PossiblePrizes> prizes = ScrutinyOfEveryResult(partial, bytes);
  for (uint64_t r = 0; r < prizes.size(); ++r)
    ASSERT_EQ(PrizesOf(count, r), prizes[r]) << label << ", result " << r;
  ExpectSummaryOf(partial, prizes, SummarisePossible(count, nullptr, 2), nullptr, label);
  const SignOdds odds = RandomOdds(partial, random);
  ExpectSummaryOf(partial, prizes, SummarisePossible(count, &odds, 2), &odds, label + ", odds");
  ExpectRankingOf(count, prizes, label);
}

TEST(PossibleExact, EveryFigureAgreesWithAScrutinyOfEveryResult) {
  std::mt19937 random(27);
  for (size_t unknown = 0; unknown <= 8; ++unknown) {
    for (bool match15_unknown : {false, true}) {
      if (unknown == 0 && match15_unknown) continue;
      const PartialColumn partial = RandomPartial(unknown, match15_unknown, random);
      const std::string label =
          std::to_string(unknown) + " unknown" + (match15_unknown ? ", match 15 among them" : "");
      // The columns near a completion of the partial column, so that 15 hits happen.
      const std::vector<uint8_t> bytes =
          ColumnBytes(300, ResultColumn(partial, random() % ResultCount(partial)), random);
      ExpectExact(partial, bytes, random, label);
    }
  }
}

TEST(PossibleExact, TenUnknownOnTwoThousandColumns) {
  std::mt19937 random(10);
  for (bool match15_unknown : {false, true}) {
    const PartialColumn partial = RandomPartial(10, match15_unknown, random);
    const std::vector<uint8_t> bytes = ColumnBytes(2000, ResultColumn(partial, 12345), random);
    ExpectExact(partial, bytes, random, match15_unknown ? "10, match 15 unknown" : "10");
  }
}

// The classes and the transform on every path of the machine give the same counts, with the
// transform's two sweeps both at work (more than eight unknown matches among 1-14).
TEST(PossibleExact, EveryPathCountsAlike) {
  std::mt19937 random(11);
  const PartialColumn partial = RandomPartial(11, true, random);
  const std::vector<uint8_t> bytes = ColumnBytes(3000, ResultColumn(partial, 777), random);
  scrutiny::ForcePath(scrutiny::KernelPath::kPortable);
  const PossibleCount portable = CountPossibleColumns(partial, bytes, 2);
  for (scrutiny::KernelPath path : scrutiny::PathsOfThisMachine()) {
    scrutiny::ForcePath(path);
    const PossibleCount count = CountPossibleColumns(partial, bytes, 2);
    EXPECT_EQ(count.counts, portable.counts) << scrutiny::PathName(path);
    EXPECT_EQ(count.without_errors, portable.without_errors) << scrutiny::PathName(path);
  }
  scrutiny::ResetFastPath();
}

// A combination of few columns and all fifteen unknown: the largest transform and the tally
// shared by threads, checked at results spread over the whole range.
TEST(PossibleExact, AllFifteenUnknownAtResultsAcrossTheRange) {
  std::mt19937 random(15);
  const PartialColumn partial = RandomPartial(15, true, random);
  const std::vector<uint8_t> bytes = ColumnBytes(60, ResultColumn(partial, 4000000), random);
  const PossibleCount count = CountPossibleColumns(partial, bytes, 4);
  const scrutiny::MismatchTable table =
      scrutiny::AcceptMismatchTable(scrutiny::StandardMismatchTable());
  std::vector<uint64_t> results = {0, 1, 2, 4000000, ResultCount(partial) - 1};
  for (int i = 0; i < 200; ++i) results.push_back(random() % ResultCount(partial));
  for (uint64_t r : results) {
    scrutiny::HitTally tally;
    scrutiny::ScoreColumns(table, ResultColumn(partial, r), bytes, tally);
    for (int c = 0; c < kPossibleCategories; ++c)
      ASSERT_EQ(PrizesOf(count, r)[c], tally.prizes[kCategoryHits[c]]) << r << ", " << c;
  }
  // Against every result, a column has 15 hits in one, and e errors among matches 1-14 in
  // C(14, e) 2^e of the results of matches 1-14, each with three of match 15.
  uint64_t counted = 0;
  for (size_t i = 0; i < bytes.size(); i += 4)
    counted += !screen::IsExcluded(screen::ColumnFromBytes(&bytes[i]));
  const PossibleSummary summary = SummarisePossible(count, nullptr, 4);
  EXPECT_EQ(summary.results, 14348907u);
  EXPECT_DOUBLE_EQ(summary.categories[0].average_columns, counted / 14348907.0);
  const uint64_t ways[] = {1, 14 * 2, 91 * 4, 364 * 8, 1001 * 16};
  for (int e = 0; e <= 4; ++e)
    EXPECT_DOUBLE_EQ(summary.categories[1 + e].average_columns,
                     static_cast<double>(counted * ways[e] * 3) / 14348907.0)
        << e;
}

}  // namespace
}  // namespace comb1x2
