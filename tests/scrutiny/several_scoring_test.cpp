// The count of several results with the test's scan in the same pass, on every path this machine
// has, against the portable scan and the look-ups in the standard table result by result: on
// random columns around the winners, with code 3 planted where a block or the file ends.
#include "scrutiny/core/several_scoring.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scrutiny/core/column_scan.h"
#include "scrutiny/core/fast_path.h"
#include "support/kernel_paths.h"

namespace scrutiny {
namespace {

using screen::PackedColumn;

PackedColumn RandomSigns(std::mt19937& random) {
  PackedColumn column = 0;
  for (int m = 0; m < screen::kMatches; ++m)
    column = screen::WithSign(column, m, static_cast<screen::SignCode>(random() % 3));
  return column;
}

// Columns near one of the winners (a few signs changed), some excluded, some all "1", some with
// any bits at all but no code 3 outside an excluded column: a file that passes the test.
std::vector<PackedColumn> SoundColumns(const std::vector<PackedColumn>& winnings, size_t count,
                                       std::mt19937& random) {
  std::vector<PackedColumn> columns(count);
  for (PackedColumn& c : columns) {
    c = winnings[random() % winnings.size()];
    for (unsigned changes = random() % 5; changes > 0; --changes)
      c = screen::WithSign(c, static_cast<int>(random() % 15),
                           static_cast<screen::SignCode>(random() % 3));
    switch (random() % 12) {
      case 0: c |= screen::kExclusionMark; break;
      case 1: c = static_cast<PackedColumn>(random()) | screen::kExclusionMark; break;
      case 2: c = 0; break;
      case 3: c |= 0x40000000u; break;  // one mark bit: counted
      case 4: c = RandomSigns(random); break;
      default: break;
    }
  }
  return columns;
}

std::vector<uint8_t> AsBytes(const std::vector<PackedColumn>& columns) {
  std::vector<uint8_t> bytes;
  for (PackedColumn c : columns)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(c >> (8 * b)));
  return bytes;
}

// Where a column with code 3 goes: nowhere, or at a place relative to the end of the file.
enum class Plant { kNone, kFirst, kLastOfFirstBlock, kFirstOfSecondBlock, kLast, kInTheMiddle };

struct Case {
  size_t length;
  Plant plant;
};

// Blocks of 256 (AVX2) and 512 (AVX-512) columns, a full file, and the byte counters' spills.
constexpr Case kCases[] = {
    {0, Plant::kNone},      {1, Plant::kNone},
    {1, Plant::kFirst},     {255, Plant::kNone},
    {255, Plant::kLast},    {256, Plant::kNone},
    {256, Plant::kLast},    {257, Plant::kNone},
    {257, Plant::kLast},    {511, Plant::kNone},
    {513, Plant::kLast},    {513, Plant::kFirstOfSecondBlock},
    {1024, Plant::kNone},   {1024, Plant::kLastOfFirstBlock},
    {8000, Plant::kNone},   {8000, Plant::kInTheMiddle},
    {16320, Plant::kNone},  {16320, Plant::kLast},
    {16320, Plant::kFirst}, {40000, Plant::kNone},
};

void PlantInvalid(std::vector<PackedColumn>& columns, Plant plant, std::mt19937& random) {
  size_t at = 0;
  switch (plant) {
    case Plant::kNone: return;
    case Plant::kFirst: at = 0; break;
    case Plant::kLastOfFirstBlock: at = 255; break;
    case Plant::kFirstOfSecondBlock: at = 512; break;
    case Plant::kLast: at = columns.size() - 1; break;
    case Plant::kInTheMiddle: at = columns.size() / 2 + 3; break;
  }
  const int match = static_cast<int>(random() % 15);
  columns[at] =
      screen::WithSign(columns[at] & ~screen::kExclusionMark, match, screen::kSignInvalid);
  // A later one too: the scan must name the first.
  if (at + 7 < columns.size())
    columns[at + 7] =
        screen::WithSign(columns[at + 7], 3, screen::kSignInvalid) & ~screen::kExclusionMark;
}

void ExpectSameScan(const ColumnScan& got, const ColumnScan& expected, const std::string& what) {
  EXPECT_EQ(got.first_invalid, expected.first_invalid) << what;
  EXPECT_EQ(got.all_ones, expected.all_ones) << what;
  EXPECT_EQ(got.excluded, expected.excluded) << what;
  EXPECT_EQ(got.column_sum, expected.column_sum) << what;
}

TEST(SeveralScoringScan, EveryPathGivesThePortableScanAndTheTableCountOfEachResult) {
  const MismatchTable table{StandardMismatchTable().data(), false};  // the look-ups themselves
  std::mt19937 random(31);
  for (size_t results : {1, 2, 10}) {
    for (const Case& c : kCases) {
      std::vector<PackedColumn> winnings(results);
      for (PackedColumn& w : winnings) w = RandomSigns(random);
      std::vector<PackedColumn> columns = SoundColumns(winnings, c.length, random);
      PlantInvalid(columns, c.plant, random);
      const std::vector<uint8_t> bytes = AsBytes(columns);
      const ColumnScan expected_scan = ScanColumnsPortable(bytes);
      ASSERT_EQ(expected_scan.first_invalid.has_value(), c.plant != Plant::kNone);
      // Tallies with something in them already: a sound file adds to them, a failed one not.
      std::vector<HitTally> before(results);
      for (size_t r = 0; r < results; ++r) before[r].prizes[r % 16] = 1000 + r;
      std::vector<HitTally> expected = before;
      if (!expected_scan.first_invalid)
        for (size_t r = 0; r < results; ++r) ScoreWithTable(table, winnings[r], bytes, expected[r]);
      for (KernelPath path : testing_support::KernelPathsToTest()) {
        std::vector<HitTally> tallies = before;
        const ColumnScan scan = ScanAndScoreSeveralByBitsOn(path, winnings, bytes, tallies);
        const std::string what = std::string(PathName(path)) + ", " + std::to_string(results) +
                                 " results, " + std::to_string(c.length) + " columns, plant " +
                                 std::to_string(static_cast<int>(c.plant));
        ExpectSameScan(scan, expected_scan, what);
        for (size_t r = 0; r < results; ++r) {
          EXPECT_EQ(tallies[r].prizes, expected[r].prizes) << what << ", result " << r;
          EXPECT_EQ(tallies[r].columns_counted, expected[r].columns_counted) << what;
        }
      }
    }
  }
}

TEST(SeveralScoringScan, TheChosenPathTakesTheOneResultPassOrThePlanes) {
  std::mt19937 random(37);
  const std::vector<PackedColumn> winnings = {RandomSigns(random), RandomSigns(random)};
  const std::vector<uint8_t> bytes = AsBytes(SoundColumns(winnings, 3000, random));
  for (size_t results = 0; results <= winnings.size(); ++results) {
    const std::span<const PackedColumn> some(winnings.data(), results);
    std::vector<HitTally> expected(results), tallies(results);
    ScoreSeveralByBitsOn(KernelPath::kPortable, some, bytes, expected);
    ExpectSameScan(ScanAndScoreSeveralByBits(some, bytes, tallies), ScanColumnsPortable(bytes),
                   std::to_string(results) + " results");
    for (size_t r = 0; r < results; ++r) EXPECT_EQ(tallies[r].prizes, expected[r].prizes) << r;
  }
}

TEST(SeveralScoringScan, OneHundredThousandWinnersOverflowNoByteCounter) {
  // Every column the first winner: its counters of 14 and 15 hits spill many times.
  std::mt19937 random(41);
  const std::vector<PackedColumn> winnings = {RandomSigns(random), RandomSigns(random)};
  const std::vector<uint8_t> bytes = AsBytes(std::vector<PackedColumn>(100000, winnings[0]));
  for (KernelPath path : testing_support::KernelPathsToTest()) {
    std::vector<HitTally> tallies(2);
    const ColumnScan scan = ScanAndScoreSeveralByBitsOn(path, winnings, bytes, tallies);
    EXPECT_FALSE(scan.first_invalid) << PathName(path);
    EXPECT_EQ(scan.column_sum, static_cast<uint32_t>(100000u * winnings[0])) << PathName(path);
    EXPECT_EQ(tallies[0].prizes[14], 100000u) << PathName(path);
    EXPECT_EQ(tallies[0].prizes[15], 100000u) << PathName(path);
    EXPECT_EQ(tallies[0].columns_counted, 100000u) << PathName(path);
    EXPECT_EQ(tallies[1].columns_counted, 100000u) << PathName(path);
  }
}

}  // namespace
}  // namespace scrutiny
