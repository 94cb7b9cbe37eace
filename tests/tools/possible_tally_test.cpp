// The tally's one pass over a file: the test's scan as ScanColumns gives it and the counts as the
// portable tally alone gives them, on every path; a file the test refuses for a code 3 leaves the
// counts as they were, whether own or shared counters hold them.
#include "comb1x2/scoring/possible_tally.h"

#include <gtest/gtest.h>

#include <random>

#include "screen/packed_column.h"
#include "support/kernel_paths.h"

namespace comb1x2 {
namespace {

constexpr size_t kColumns = 9000;  // two whole blocks and part of a third

std::vector<uint8_t> RandomBytes(screen::PackedColumn known, std::mt19937& random) {
  std::vector<uint8_t> bytes(4 * kColumns);
  for (size_t i = 0; i < kColumns; ++i) {
    uint32_t c = known;
    for (int flips = static_cast<int>(random() % 9); flips > 0; --flips)
      c = screen::WithSign(c, static_cast<int>(random() % 15),
                           static_cast<screen::SignCode>(random() % 3));
    if (random() % 9 == 0) c |= screen::kExclusionMark;
    if (random() % 17 == 0) c = 0;
    // Code 3 where the mark is set is no fault: the file must still count.
    if (random() % 23 == 0)
      c = screen::WithSign(c, 4, screen::kSignInvalid) | screen::kExclusionMark;
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(c >> (8 * b));
  }
  return bytes;
}

void ExpectSameScan(const scrutiny::ColumnScan& got, const scrutiny::ColumnScan& expected,
                    const std::string& where) {
  EXPECT_EQ(got.column_sum, expected.column_sum) << where;
  EXPECT_EQ(got.all_ones, expected.all_ones) << where;
  EXPECT_EQ(got.excluded, expected.excluded) << where;
  EXPECT_EQ(got.first_invalid, expected.first_invalid) << where;
}

// A column of sound signs 1, X and 2 in turn, starting with `first`.
screen::PackedColumn SignsInTurn(int first) {
  screen::PackedColumn column = 0;
  for (int m = 0; m < screen::kMatches; ++m)
    column = screen::WithSign(column, m, static_cast<screen::SignCode>((first + m) % 3));
  return column;
}

ClassRule RuleFor(screen::PackedColumn known, const std::vector<int>& unknown) {
  ClassRule rule;
  rule.known = known;
  return WithUnknownMatches(rule, unknown);
}

TEST(PossibleTally, OnePassScansAndCountsAsTheTwoPassesDo) {
  std::mt19937 random(21);
  const screen::PackedColumn known = SignsInTurn(0);
  const std::vector<std::vector<int>> unknowns = {
      {6, 7, 8, 9, 10, 11}, {0, 3, 14}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 14}};
  for (const std::vector<int>& unknown : unknowns) {
    const ClassRule rule = RuleFor(known, unknown);
    const std::vector<uint8_t> bytes = RandomBytes(known, random);
    for (const size_t columns : {size_t{0}, size_t{5}, size_t{4096}, kColumns}) {
      const scrutiny::Bytes file = scrutiny::Bytes(bytes).first(4 * columns);
      scrutiny::ForcePath(scrutiny::KernelPath::kPortable);
      PossibleTally two_passes = StartTally(rule, 1);
      TallyColumns(two_passes, 0, file);
      const std::vector<uint32_t> expected = FinishTally(two_passes);
      for (scrutiny::KernelPath path : testing_support::KernelPathsToTest()) {
        scrutiny::ForcePath(path);
        const std::string where = std::string(scrutiny::PathName(path)) + ", " +
                                  std::to_string(unknown.size()) + " unknown, " +
                                  std::to_string(columns) + " columns";
        PossibleTally one_pass = StartTally(rule, 1);
        ExpectSameScan(ScanAndTallyColumns(one_pass, 0, file), scrutiny::ScanColumnsPortable(file),
                       where);
        EXPECT_EQ(FinishTally(one_pass), expected) << where;
      }
      scrutiny::ResetFastPath();
    }
  }
}

// A code 3 early, at a block's edge and late in the file: the scan tells the first as the test's
// own scan does, and what the file's earlier columns added to the counts is taken back.
TEST(PossibleTally, AFileWithCodeThreeLeavesTheCountsAsTheyWere) {
  std::mt19937 random(22);
  const screen::PackedColumn known = SignsInTurn(2);
  const std::vector<uint8_t> counted = RandomBytes(known, random);
  // 3^12 cells: the counters of four threads no longer fit in their own tables, so they share.
  const std::vector<int> shared = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (const std::vector<int>& unknown : {std::vector<int>{2, 9}, shared}) {
    const ClassRule rule = RuleFor(known, unknown);
    for (const size_t bad : {size_t{0}, size_t{4095}, size_t{4096}, kColumns - 1}) {
      std::vector<uint8_t> refused = RandomBytes(known, random);
      refused[4 * bad] |= 0x30;      // match 3: code 3
      refused[4 * bad + 3] &= 0x3F;  // without the mark
      for (scrutiny::KernelPath path : testing_support::KernelPathsToTest()) {
        scrutiny::ForcePath(path);
        const std::string where = std::string(scrutiny::PathName(path)) + ", code 3 at " +
                                  std::to_string(bad) + ", " + std::to_string(unknown.size()) +
                                  " unknown";
        PossibleTally tally = StartTally(rule, 4);
        ScanAndTallyColumns(tally, 2, counted);
        PossibleTally alone = StartTally(rule, 4);
        ScanAndTallyColumns(alone, 2, counted);
        ExpectSameScan(ScanAndTallyColumns(tally, 2, refused),
                       scrutiny::ScanColumnsPortable(refused), where);
        ASSERT_TRUE(scrutiny::ScanColumnsPortable(refused).first_invalid) << where;
        EXPECT_EQ(FinishTally(tally), FinishTally(alone)) << where;
      }
      scrutiny::ResetFastPath();
    }
  }
}

}  // namespace
}  // namespace comb1x2
