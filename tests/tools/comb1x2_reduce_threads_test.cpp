// comb1x2 reduce: every column of the set within the radius of a kept one (checked here by
// distance, apart from the tool's own check), the known sizes met, the perfect codes, the same
// output for the same seed, and a reduction written as a combination that check accepts.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <unordered_set>

#include "comb1x2/generator/algebraic_codes.h"
#include "comb1x2/generator/forecast.h"
#include "comb1x2/generator/reduction.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

using testing_support::ScratchFolder;
using testing_support::Tool;
using testing_support::ToolRun;

// Signs differing in matches 1-14, counted sign by sign.
int SignsApart(screen::PackedColumn a, screen::PackedColumn b) {
  int apart = 0;
  // Index 14, the fifteenth match, stays out of the loop, so two columns that differ only there
  // are 0 apart and cover each other at any radius.
  for (int match = 0; match < 14; ++match)
    apart += screen::SignOfMatch(a, match) != screen::SignOfMatch(b, match);
  return apart;
}

// The first column of the set farther than `radius` from every kept one, or none.
std::optional<screen::PackedColumn> Uncovered(const std::vector<screen::PackedColumn>& set,
                                              const std::vector<screen::PackedColumn>& kept,
                                              int radius) {
  // An empty set gives none, while an empty `kept` gives the first column of the set. The cost is
  // the set times the kept columns times 14 signs, which suits the small sets here; the perfect
  // codes are checked with CoversWholeSpace instead.
  for (const screen::PackedColumn column : set) {
    bool near = false;
    // Once `near` is true the short circuit skips the distance count for the remaining kept
    // columns.
    for (const screen::PackedColumn k : kept) near = near || SignsApart(column, k) <= radius;
    if (!near) return column;
  }
  return std::nullopt;
}

// Every column of a pure forecast (`triples` matches of three signs, then `doubles` of two).
std::vector<screen::PackedColumn> PureDevelopment(int triples, int doubles) {
  // The result has 3^triples times 2^doubles columns: 27 * 16 = 432 for three triples and four
  // doubles, and 1,594,323 for thirteen triples.
  return comb1x2::Development(comb1x2::PureForecast(triples, doubles));
}

std::string AsText(const std::vector<screen::PackedColumn>& columns) {
  std::string text;
  for (const screen::PackedColumn column : columns) {
    for (const uint8_t c : screen::ColumnText(column)) text += static_cast<char>(c);
    // An excluded column carries its mark after the signs. A caller that wants the leading minus
    // of the build input, as the combination test does, adds it itself.
    text += screen::IsExcluded(column) ? " -\n" : "\n";
  }
  return text;
}

// The expectation inside does not stop the loop: a function that returns a value cannot use
// ASSERT. The column of an invalid line is still added, so the result has one entry per line and
// the failure is recorded with the line's text.
std::vector<screen::PackedColumn> ParseLines(const std::string& text) {
  std::vector<screen::PackedColumn> columns;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const screen::ParsedColumn parsed = screen::ParseColumnText(line);
    EXPECT_TRUE(parsed.valid) << line;
    columns.push_back(parsed.column);
  }
  return columns;
}

// A refusal marks the test as failed and prints its reason, but the caller still receives the
// reduction and goes on to its own checks.
Reduction ReduceOrFail(ReductionRequest request) {
  Reduction reduction;
  std::string refusal;
  EXPECT_TRUE(Reduce(request, reduction, refusal)) << refusal;
  return reduction;
}

// `columns` is expected twice: as the number of columns kept and as the known size that the
// reduction reports.
struct KnownCase {
  int triples;
  int doubles;
  size_t columns;
};

// R = 1: the optima of 1 to 5 triples and 1 to 9 doubles, each within 10 s on two threads.
TEST(Comb1x2Reduce, MeetsTheKnownOptimaOfPureForecasts) {
  // clang-format off
  const KnownCase cases[] = {
      {1, 0, 1}, {2, 0, 3}, {3, 0, 5}, {4, 0, 9}, {5, 0, 27},
      {0, 1, 1}, {0, 2, 2}, {0, 3, 2}, {0, 4, 4}, {0, 5, 7}, {0, 6, 12}, {0, 7, 16},
      {0, 8, 32}, {0, 9, 62},
  };
  // clang-format on
  for (const KnownCase& known : cases) {
    SCOPED_TRACE(std::to_string(known.triples) + " triples, " + std::to_string(known.doubles) +
                 " doubles");
    ReductionRequest request;
    request.set = PureDevelopment(known.triples, known.doubles);
    request.radius = 1;
    request.search.threads = 2;
    // The search is limited by time here, not by steps, so a slower or busier machine gets less
    // work done before the sizes are compared.
    request.search.time = std::chrono::seconds(10);
    const Reduction reduction = ReduceOrFail(request);
    EXPECT_EQ(reduction.kept.size(), known.columns) << reduction.method;
    // The right number of columns proves nothing about covering, so the distances are checked as
    // well.
    EXPECT_EQ(Uncovered(request.set, reduction.kept, 1), std::nullopt);
    // The next line reads through the optional, which is undefined when it is empty; the assertion
    // ends the test before that.
    ASSERT_TRUE(reduction.known.has_value());
    EXPECT_EQ(reduction.known->columns, known.columns);
  }
}

// A set for the independent check of the perfect codes: each column of the whole space has its
// ball looked up in the kept ones.
bool CoversWholeSpace(int triples, const std::vector<screen::PackedColumn>& kept, int radius) {
  // Lookups compare the whole packed column, so the signs after the triples must also be equal in
  // the kept columns and in the development.
  std::unordered_set<screen::PackedColumn> held(kept.begin(), kept.end());
  // The search changes at most `left` signs, at positions from `first` on. Going on from `match +
  // 1` changes no position twice and tries each group of positions in one order only. A ball costs
  // at most 1 + 13 * 2 = 27 lookups for 13 triples at radius 1, and 1 + 22 + 55 * 4 = 243 for 11
  // triples at radius 2. It is a std::function so that the lambda can call itself by name.
  const std::function<bool(screen::PackedColumn, int, int)> near = [&](screen::PackedColumn column,
                                                                       int first, int left) {
    if (held.contains(column)) return true;
    if (left == 0) return false;
    for (int match = first; match < triples; ++match)
      for (uint8_t code = 0; code < 3; ++code)
        if (code != screen::SignOfMatch(column, match) &&
            near(screen::WithSign(column, match, static_cast<screen::SignCode>(code)), match + 1,
                 left - 1))
          return true;
    return false;
  };
  for (const screen::PackedColumn column : PureDevelopment(triples, 0))
    if (!near(column, 0, radius)) return false;
  return true;
}

TEST(Comb1x2Reduce, BuildsThePerfectCodesAtTheirBounds) {
  // Each size is the space divided by the ball: 3^13 / 27 = 59,049, 3^11 / 243 = 729 and 3^4 / 9 =
  // 9.
  const struct {
    int triples;
    int radius;
    size_t columns;
  } cases[] = {{13, 1, 59049}, {11, 2, 729}, {4, 1, 9}};
  for (const auto& perfect : cases) {
    SCOPED_TRACE(std::to_string(perfect.triples) + " triples at radius " +
                 std::to_string(perfect.radius));
    ReductionRequest request;
    request.set = PureDevelopment(perfect.triples, 0);
    request.radius = perfect.radius;
    request.search.steps = 1;  // the code needs no search
    const Reduction reduction = ReduceOrFail(request);
    EXPECT_EQ(reduction.kept.size(), perfect.columns);
    // When the size equals the bound, no smaller set of columns could cover the space.
    EXPECT_EQ(reduction.bound, perfect.columns);
    // Zero steps shows that the columns came from the code itself and not from a lucky search.
    EXPECT_EQ(reduction.steps, 0u);
    EXPECT_TRUE(CoversWholeSpace(perfect.triples, reduction.kept, perfect.radius));
  }
}

TEST(Comb1x2Reduce, AlgebraicCodesHaveTheirSizesAndDistances) {
  for (const LinearCode& code : AlgebraicCodes()) {
    SCOPED_TRACE(std::string(code.name) + " " + std::to_string(code.length));
    // A perfect code: its balls, as many as its words, fill the space exactly.
    uint64_t ball = 0, choose = 1, space = 1;
    // The ball adds, for each k up to the radius, the ways to choose k positions times the ways to
    // change them. For length 4, base 3 and radius 1 that is 1 + 4 * 2 = 9.
    for (int k = 0; k <= code.radius; ++k) {
      uint64_t signs = 1;
      for (int i = 0; i < k; ++i) signs *= static_cast<uint64_t>(code.base - 1);
      ball += choose * signs;
      // The product comes before the division because it is then an exact multiple of k + 1: for
      // length 11 the values go 1, 11, 11 * 10 / 2 = 55. Dividing first would lose the remainder.
      choose = choose * static_cast<uint64_t>(code.length - k) / static_cast<uint64_t>(k + 1);
    }
    for (int i = 0; i < code.length; ++i) space *= static_cast<uint64_t>(code.base);
    EXPECT_EQ(code.words.size() * ball, space);
    if (code.words.size() > 1000) continue;  // the 59,049 words: covered whole above
    for (size_t a = 0; a < code.words.size(); ++a)
      for (size_t b = a + 1; b < code.words.size(); ++b) {
        int apart = 0;
        for (int i = 0; i < code.length; ++i) apart += code.words[a][i] != code.words[b][i];
        // Words at least 2r + 1 apart have balls that do not overlap: 3 apart for radius 1, 5 for
        // radius 2. Together with the count above, this means that every word of the space lies in
        // exactly one ball. The assertion stops at the first bad pair instead of reporting
        // thousands.
        ASSERT_GE(apart, 2 * code.radius + 1);
      }
  }
}

// Random sets of columns: the kept columns are columns of the set, with their own match 15, and
// cover it; with --from they are columns of the forecast's development.
TEST(Comb1x2Reduce, KeepsEveryColumnOfARandomSetWithinTheRadius) {
  // The generator has a fixed seed and its raw output is reduced with %, not passed through a
  // library distribution, so the sets are the same on every platform.
  std::mt19937 random(7);
  for (int trial = 0; trial < 12; ++trial) {
    // The radius cycles through 1, 2 and 3 while odd trials use a forecast, so twelve trials run
    // each of the six combinations twice.
    const int radius = 1 + trial % 3;
    std::vector<screen::PackedColumn> set;
    std::set<screen::PackedColumn> seen;
    for (int i = 0; i < 150; ++i) {
      screen::PackedColumn column = 0;
      // Only the first eight matches vary, which keeps the set inside the forecast used by the odd
      // trials. The 150 columns are drawn from 3^8 = 6,561 and may repeat.
      for (int match = 0; match < 15; ++match)
        column = screen::WithSign(column, match,
                                  static_cast<screen::SignCode>(match < 8 ? random() % 3 : 0));
      set.push_back(column);
    }
    ReductionRequest request;
    request.set = set;
    request.radius = radius;
    request.search.threads = 2;
    request.search.steps = 2000;
    if (trial % 2 == 1) {
      ForecastError error;
      Forecast forecast;
      ASSERT_TRUE(ParseForecast("1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1", forecast, error));
      request.from = forecast;
    }
    SCOPED_TRACE("trial " + std::to_string(trial));
    const Reduction reduction = ReduceOrFail(request);
    EXPECT_EQ(Uncovered(set, reduction.kept, radius), std::nullopt);
    EXPECT_LT(reduction.kept.size(), set.size());
    EXPECT_GE(reduction.kept.size(), reduction.bound);
    const std::set<screen::PackedColumn> members(set.begin(), set.end());
    for (const screen::PackedColumn kept : reduction.kept) {
      // With a forecast a kept column may lie outside the set, so only its place in the
      // development is checked. Without one, the whole packed value must be in the set, match 15
      // included.
      EXPECT_TRUE(request.from ? InDevelopment(*request.from, kept) : members.contains(kept));
    }
  }
}

TEST(Comb1x2Reduce, GivesTheSameOutputForTheSameSeedThreadsAndIterations) {
  const std::string set = AsText(PureDevelopment(3, 4));
  // The work is limited by iterations and not by time; a time limit would let the speed of the
  // machine change the result. The thread count is fixed as well.
  const comb1x2::Arguments arguments = {"reduce",    "-", "--radius",     "1",    "--seed", "5",
                                        "--threads", "3", "--iterations", "30000"};
  const ToolRun first = Tool(arguments, set);
  ASSERT_EQ(first.status, kExitDone) << first.err;
  EXPECT_EQ(Tool(arguments, set), first);
  // Standard output must hold nothing but columns, since ParseLines fails the test on any other
  // line. That is why the guarantee is looked for in the error output.
  const std::vector<screen::PackedColumn> kept = ParseLines(first.out);
  EXPECT_EQ(Uncovered(PureDevelopment(3, 4), kept, 1), std::nullopt);
  EXPECT_NE(first.err.find("garantía: 13 aciertos"), std::string::npos) << first.err;
}

// Three triples and four doubles: within 1.3 times the sphere-covering bound after 100,000
// steps a search.
TEST(Comb1x2Reduce, ReducesAMixedForecastNearTheBound) {
  // A column covers itself, 3 * 2 neighbours through the triples and 4 through the doubles, 11 in
  // all, so 432 columns need at least 40. With a bound of 40 the limit below is 52.
  ReductionRequest request;
  request.set = PureDevelopment(3, 4);
  request.radius = 1;
  request.search.threads = 2;
  request.search.steps = 100000;
  const Reduction reduction = ReduceOrFail(request);
  EXPECT_LE(static_cast<double>(reduction.kept.size()), 1.3 * static_cast<double>(reduction.bound));
  EXPECT_EQ(Uncovered(request.set, reduction.kept, 1), std::nullopt);
}

TEST(Comb1x2Reduce, WritesACombinationThatCheckAccepts) {
  ScratchFolder folder;
  const std::string source = (folder.path / "source").string();
  const std::string reduced = (folder.path / "reduced").string();
  // The set as a combination, with one excluded column that is not part of the set.
  std::vector<screen::PackedColumn> set = PureDevelopment(4, 0);
  // This column has its sign 2 in match 14, outside the four matches that vary in the set, so it
  // can be told apart from the 81 columns to be covered.
  const screen::PackedColumn excluded = screen::WithSign(0, 13, screen::kSign2);
  // The packed column has no exclusion mark of its own; the minus put in front of its line makes
  // build read it as excluded.
  std::string text = AsText(set) + "-" + AsText({excluded});
  ASSERT_EQ(Tool({"build", source}, text).status, kExitDone);
  const ToolRun run = Tool({"reduce", source, "--radius", "1", "--into", reduced});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  // The guarantee is 14 less the radius, and 9 is the least number that covers the 81 columns of
  // four triples.
  EXPECT_NE(run.out.find("Reducción: 9 columnas, radio 1, garantía: 13 aciertos"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Combinación escrita: 1 fichero, 9 columnas"), std::string::npos)
      << run.out;
  ASSERT_EQ(Tool({"check", reduced}).status, kExitDone);
  // The kept columns are read back from the written files through list, so the covering is checked
  // on what reached the disk.
  const std::vector<screen::PackedColumn> kept = ParseLines(Tool({"list", reduced}).out);
  EXPECT_EQ(kept.size(), 9u);
  EXPECT_EQ(Uncovered(set, kept, 1), std::nullopt);
}

TEST(Comb1x2Reduce, RefusesWhatItCannotReduceAndWritesNothing) {
  ScratchFolder folder;
  const std::string into = (folder.path / "into").string();
  const std::string set = AsText(PureDevelopment(2, 0));
  // The usage status is for arguments that are missing or malformed. The refused status is for
  // well-formed arguments whose input cannot be reduced: no columns, a short line, or columns
  // outside the forecast.
  const struct {
    comb1x2::Arguments arguments;
    std::string input;
    int status;
    std::string said;
  } cases[] = {
      {{"reduce", "--into", into}, set, kExitUsage, "falta --radius"},
      {{"reduce", "--radius", "14", "--into", into}, set, kExitUsage, "radio"},
      {{"reduce", "--radius", "x", "--into", into}, set, kExitUsage, "radio"},
      {{"reduce", "--radius", "1", "--time", "0", "--into", into}, set, kExitUsage, "--time"},
      {{"reduce", "--radius", "1", "--into", into}, "", kExitRefused, "ninguna columna"},
      {{"reduce", "--radius", "1", "--into", into}, "1X21\n", kExitRefused, "línea 1"},
      {{"reduce", "--radius", "1", "--from", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "--into", into},
       set,
       kExitRefused,
       "no está en el desarrollo"},
      {{"reduce", "--radius", "1", "--from", "11 1", "--into", into}, set, kExitUsage, "--from"},
  };
  for (const auto& refused : cases) {
    const ToolRun run = Tool(refused.arguments, refused.input);
    EXPECT_EQ(run.status, refused.status) << run.err;
    EXPECT_NE(run.err.find(refused.said), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // All the cases share this path, so a folder left by one of them would also fail the cases
    // after it.
    EXPECT_FALSE(std::filesystem::exists(into));
  }
}

}  // namespace
}  // namespace comb1x2
