// The conditions as the organiser writes them, and the columns the depth-first search keeps
// against a column-by-column check written here from the conditions' definitions.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "comb1x2/generator/conditions.h"
#include "comb1x2/generator/development_search.h"
#include "comb1x2/generator/forecast.h"

namespace comb1x2 {
namespace {

using screen::PackedColumn;

// Takes the column without asking whether the text was valid, so it is only for texts of fifteen
// good signs.
PackedColumn Column(std::string_view signs) { return screen::ParseColumnText(signs).column; }

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. After a
// failure the test goes on with whatever the parser left in the condition.
Condition Parsed(const std::string& text) {
  Condition condition;
  ConditionError error;
  EXPECT_TRUE(ParseCondition(text, condition, error)) << text << ": " << error.why;
  return condition;
}

// The count a condition takes on a column, from its definition: the scope's signs in order.
uint32_t Counted(const Condition& c, PackedColumn column) {
  // The signs are laid out as text and counted plainly, without CountOf, so that an error there is
  // not repeated here.
  std::string signs;
  for (const int m : c.scope) signs += "1X2"[screen::SignOfMatch(column, m)];
  uint32_t count = 0;
  switch (c.kind) {
    case ConditionKind::kSigns:
      count = std::count(signs.begin(), signs.end(), "1X2"[c.sign]);
      break;
    case ConditionKind::kVariants:
      count = signs.size() - std::count(signs.begin(), signs.end(), '1');
      break;
    case ConditionKind::kInterruptions:
      // Neighbours in the scope are compared, not in the column: for the scope 1-4,9-12, match 9
      // follows match 4. A single sign gives 0.
      for (size_t i = 1; i < signs.size(); ++i) count += signs[i] != signs[i - 1];
      break;
    case ConditionKind::kHits:
      for (size_t i = 0; i < c.scope.size(); ++i)
        count += signs[i] == "1X2"[screen::SignOfMatch(c.reference, c.scope[i])];
      break;
    case ConditionKind::kRun:
      // Tries every start and follows the same sign as far as it goes, keeping the longest. A
      // named sign counts its own runs only, so the result is 0 where it does not occur.
      for (size_t i = 0; i < signs.size(); ++i)
        for (size_t j = i; j < signs.size() && signs[j] == signs[i]; ++j)
          if (c.sign == kAnySign || signs[i] == "1X2"[c.sign])
            count = std::max<uint32_t>(count, j - i + 1);
      break;
  }
  return count;
}

// Bit n of values is set where the count n is allowed: a range 4-8 sets the bits 4 to 8, so a
// count of 3 fails and one of 4 passes.
bool Passes(const Condition& c, PackedColumn column) {
  return (c.values >> Counted(c, column)) & 1;
}

TEST(DevelopConditions, CountEachKindAtItsEdges) {
  struct Case {
    std::string condition;
    std::string column;
    uint32_t count;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"signs 1=0-15",               "111111111111111", 15},
      {"signs x=0",                  "111111111111111", 0},
      {"signs 2=0-15",               "2X2X2X2X2X2X2X2", 8},
      {"variants 0-15",              "1X21X21X21X21X2", 10},
      {"interruptions 0-14",         "1X21X21X21X21X2", 14},
      {"interruptions 0-14",         "XXXXXXXXXXXXXXX", 0},
      {"run *<=15",                  "111111111111111", 15},
      {"run 2<=15",                  "221111111111222", 3},
      {"run X<=3",                   "XX1XXX1X1111111", 3},
      {"run *<=15",                  "1X1X1X1X1X1X1X2", 1},
      {"hits 111111111111112=0-14",  "111111111111111", 14},
      {"hits 111111111111112=0-14",  "222222222222222", 0},
      {"15: hits 111111111111112=1", "111111111111112", 1},
      {"1-4,9-12: interruptions 0-8", "1111XXXX22221111", 1},
      {"4,9: run 1<=2",              "XXX1XXXX1XXXXXX", 2},
      {"1-3,13-15: run *<=6",        "111XXXXXXXXX111", 6},
      {"1-3,13-15:signs X=0-6",     "XXX1111111111XX", 5},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Condition condition = Parsed(c.condition);
    // Keeps the first fifteen signs, as one of the rows is written with sixteen.
    const PackedColumn column = Column(c.column.substr(0, 15));
    EXPECT_EQ(CountOf(condition, column), c.count) << c.condition << " on " << c.column;
    // The same number worked out by hand is held against the check of this file as well, since the
    // random test further down relies on Counted.
    EXPECT_EQ(Counted(condition, column), c.count) << c.condition << " on " << c.column;
  }
}

TEST(DevelopConditions, RefusesWithThePositionOfTheFault) {
  // Positions count from 1 and point at the start of the faulty part: in the first case the range
  // begins at character 9. Where something is missing they point one past the end, so "variants",
  // eight letters long, gives 9.
  const std::vector<std::pair<std::string, size_t>> cases = {
      {"signs 1=7-3", 9},
      {"signs 1=0-16", 9},
      {"1-7: signs 1=8", 14},
      {"hits 1X21X21X21X21X2=15", 22},  // 14 matches counted by default
      {"variants", 9},
      {"signs Y=2", 7},
      {"run *<=16", 8},
      {"run *<4", 6},
      {"colour 1-3", 1},
      {"0-3: signs 1=1", 1},
      {"9-12,1-4: signs 1=1", 6},
      {"1-16: signs 1=1", 1},
      {"hits 1X2=3", 6},
      {"signs 1=3 4", 11},
      {"signs 1=3,", 11},
  };
  for (const auto& [text, position] : cases) {
    Condition condition;
    ConditionError error;
    EXPECT_FALSE(ParseCondition(text, condition, error)) << text;
    EXPECT_EQ(error.position, position) << text << ": " << error.why;
    EXPECT_FALSE(error.why.empty());
  }
}

TEST(DevelopConditions, FileHasMustHoldConditionsThenGroups) {
  std::istringstream in(
      "# my bet\n signs 1=4-8   # not too many\n\ngroup 1\n run *<=3\n1-7: variants 2-5\n"
      "group 0\nhits 111111111111111=0-9\n");
  Conditions conditions;
  ConditionError error;
  ASSERT_TRUE(ParseConditionsFile(in, conditions, error)) << error.line << ": " << error.why;
  ASSERT_EQ(conditions.must.size(), 1u);
  // The text is kept without the space before it and the remark after it, which is how a report
  // can quote it.
  EXPECT_EQ(conditions.must[0].text, "signs 1=4-8");
  ASSERT_EQ(conditions.groups.size(), 2u);
  // A group runs until the next group line, so the first takes two conditions and the second one.
  EXPECT_EQ(conditions.groups[0].tolerance, 1u);
  EXPECT_EQ(conditions.groups[0].conditions.size(), 2u);
  EXPECT_EQ(conditions.groups[1].conditions.size(), 1u);

  std::string many;
  // Runs one step past the limit, one condition a line, so the first line too many has the number
  // kMostConditions + 1.
  for (size_t i = 0; i <= kMostConditions; ++i) many += "signs 1=0-15\n";
  std::istringstream too_many(many);
  EXPECT_FALSE(ParseConditionsFile(too_many, conditions, error));
  EXPECT_EQ(error.line, kMostConditions + 1);

  // Line and position are told together: the empty line counts, and a group line without its
  // number is faulted one past its end, at 6.
  for (const auto& [text, line, position] : std::vector<std::tuple<std::string, size_t, size_t>>{
           {"signs 1=1\n\nrun 1<=x\n", 3, 8}, {"group\n", 1, 6}, {"group 1 2\n", 1, 9}}) {
    std::istringstream bad(text);
    EXPECT_FALSE(ParseConditionsFile(bad, conditions, error)) << text;
    EXPECT_EQ(error.line, line) << text << error.why;
    EXPECT_EQ(error.position, position) << text << error.why;
  }
}

TEST(DevelopConditions, GroupsAllowUpToTheirToleranceOfFailures) {
  // Three conditions that fail on 1X21X21X21X21X2 (10 variants, 14 changes, five 1s), one holds.
  const std::string group = "variants 0-9\ninterruptions 0-13\nsigns 1=0-4\nrun *<=1\n";
  const PackedColumn column = Column("1X21X21X21X21X2");
  // Allows in each match only the sign the column has, so the development is this one column and
  // the counts below can only be 0 or 1.
  const Forecast forecast = [&] {
    Forecast f;
    for (int m = 0; m < 15; ++m) f.allowed[m] = AllowedBit(screen::SignOfMatch(column, m));
    return f;
  }();
  // Three conditions fail, so 2 is the last tolerance that refuses and 3 the first that keeps. A
  // tolerance of 4 equals the size of the group and 99 is beyond it; both are accepted and can
  // never refuse.
  for (const auto& [tolerance, kept] : std::vector<std::pair<int, bool>>{
           {0, false}, {2, false}, {3, true}, {4, true}, {99, true}}) {
    std::istringstream in("group " + std::to_string(tolerance) + "\n" + group);
    Conditions conditions;
    ConditionError error;
    ASSERT_TRUE(ParseConditionsFile(in, conditions, error)) << error.why;
    EXPECT_EQ(RefusalOf(conditions, column).kind == Refusal::kKept, kept) << tolerance;
    EXPECT_EQ(KeptColumns(forecast, conditions, 1).size(), kept ? 1u : 0u) << tolerance;
    // The number of columns kept is handed in by the caller, so it has to agree with the tolerance
    // tried.
    const DevelopmentCount count = CountRemovals(forecast, conditions, kept ? 1 : 0, 1);
    EXPECT_EQ(count.removed_by_group, std::vector<uint64_t>{kept ? 0u : 1u}) << tolerance;
  }
}

// A random condition over a random scope, with a range that may sit at 0 or at the top.
std::string RandomCondition(std::mt19937& random) {
  std::string scope;
  int counted = 15;
  if (random() % 2) {
    // The second range starts at least two after the end of the first, so the two stay in order
    // with a gap between them. At the furthest, a = 8, b = 11 and c = 15; d is then held to 15.
    const int a = 1 + random() % 8, b = a + random() % 4, c = b + 2 + random() % 3;
    const int d = std::min(15, c + static_cast<int>(random() % 4));
    scope = std::to_string(a) + "-" + std::to_string(b) + "," + std::to_string(c) + "-" +
            std::to_string(d) + ": ";
    // The number of matches in the scope, which limits the values drawn below: 2-4,6-7 gives 3 + 2
    // = 5.
    counted = b - a + 1 + d - c + 1;
  }
  // Draws low and high so that 0 <= low <= high <= top, with either end at its limit more often
  // than chance would put it there. The extra single value may fall inside the range, so an
  // overlap has to be accepted too.
  const auto range = [&](int top) {
    const int low = random() % 3 == 0 ? 0 : random() % (top + 1);
    const int high = random() % 3 == 0 ? top : low + random() % (top - low + 1);
    std::string text = std::to_string(low) + "-" + std::to_string(high);
    if (random() % 4 == 0) text += "," + std::to_string(random() % (top + 1));
    return text;
  };
  // The small x is among the choices because it is accepted as the sign X.
  const std::string sign(1, "1X2x"[random() % 4]);
  switch (random() % 5) {
    case 0: return scope + "signs " + sign + "=" + range(counted);
    case 1: return scope + "variants " + range(counted);
    case 2: return scope + "interruptions " + range(counted);
    case 3:
      return scope + "run " + (random() % 2 ? "*" : sign) +
             "<=" + std::to_string(random() % (counted + 1));
    default: {
      std::string reference;
      for (int m = 0; m < 15; ++m) reference += "1X2"[random() % 3];
      // Without a scope the hits are counted over 14 matches and not 15, so a range up to 15 would
      // be refused.
      return scope + "hits " + reference + "=" + range(scope.empty() ? 14 : counted);
    }
  }
}

TEST(DevelopConditions, KeptAndRemovedAsAColumnByColumnCheck) {
  // The seed is fixed, so a trial that fails comes back the same on the next run.
  std::mt19937 random(2026);
  for (int trial = 0; trial < 120; ++trial) {
    Forecast forecast;
    // One bit for each sign, in a value from 1 to 7: at least one sign is always allowed, so no
    // development is empty.
    for (uint8_t& allowed : forecast.allowed) allowed = static_cast<uint8_t>(1 + random() % 7);
    // Fifteen open matches would give over 14 million columns, too many to check one by one here.
    if (DevelopmentSize(forecast) > 60000) continue;
    std::string text;
    for (int i = random() % 3; i > 0; --i) text += RandomCondition(random) + "\n";
    for (int g = random() % 3; g > 0; --g) {
      const int size = 1 + random() % 3;
      // The tolerance goes from 0, where each condition must hold, to the size of the group, where
      // none can refuse.
      text += "group " + std::to_string(random() % (size + 1)) + "\n";
      for (int i = 0; i < size; ++i) text += RandomCondition(random) + "\n";
    }
    std::istringstream in(text);
    Conditions conditions;
    ConditionError error;
    ASSERT_TRUE(ParseConditionsFile(in, conditions, error))
        << text << error.line << ": " << error.why;

    std::vector<PackedColumn> expected;
    std::vector<uint64_t> must(conditions.must.size()), groups(conditions.groups.size());
    for (const PackedColumn column : Development(forecast)) {
      // Only the first condition that fails is charged with the column, even if later ones fail as
      // well, so the counts depend on the order in which the conditions are written.
      const auto failing_must =
          std::find_if(conditions.must.begin(), conditions.must.end(),
                       [&](const Condition& c) { return !Passes(c, column); });
      if (failing_must != conditions.must.end()) {
        ++must[failing_must - conditions.must.begin()];
        continue;
      }
      // Reached only by columns that pass all the conditions that must hold. The search stops at
      // the first group with more failures than it tolerates; g at the end of the list means that
      // no group refused.
      size_t g = 0;
      for (; g < conditions.groups.size(); ++g) {
        const auto& group = conditions.groups[g].conditions;
        const auto fails = std::count_if(group.begin(), group.end(),
                                         [&](const Condition& c) { return !Passes(c, column); });
        if (static_cast<uint32_t>(fails) > conditions.groups[g].tolerance) break;
      }
      if (g < conditions.groups.size())
        ++groups[g];
      else
        expected.push_back(column);
    }
    for (const unsigned threads : {1u, 3u}) {
      const std::vector<PackedColumn> kept = KeptColumns(forecast, conditions, threads);
      // Compares the order as well as the columns, so the parts found by several threads must be
      // joined in the order of the development.
      ASSERT_EQ(kept, expected) << ForecastText(forecast) << "\n" << text << threads;
      const DevelopmentCount count = CountRemovals(forecast, conditions, kept.size(), threads);
      EXPECT_EQ(count.development, DevelopmentSize(forecast));
      EXPECT_EQ(count.removed_by_must, must) << text;
      EXPECT_EQ(count.removed_by_group, groups) << text;
      // The count without the columns has to agree with the list.
      EXPECT_EQ(CountKept(forecast, conditions, threads), expected.size()) << text;
    }
  }
}

}  // namespace
}  // namespace comb1x2
