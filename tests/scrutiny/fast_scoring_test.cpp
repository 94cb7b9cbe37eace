// The bit computation and the column scan, on every path this machine has (portable, AVX2,
// AVX-512 with and without its population count), against the look-ups in the standard table and
// a plain loop: on random columns and on planted ones.
#include "scrutiny/core/fast_scoring.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "scrutiny/core/column_scan.h"
#include "scrutiny/core/fast_path.h"
#include "scrutiny/core/several_scoring.h"
#include "support/kernel_paths.h"

namespace scrutiny {
namespace {

using screen::PackedColumn;

std::vector<uint8_t> AsBytes(const std::vector<PackedColumn>& columns) {
  std::vector<uint8_t> bytes(columns.size() * 4);
  for (size_t i = 0; i < columns.size(); ++i)
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = (columns[i] >> (8 * b)) & 0xFF;
  return bytes;
}

PackedColumn RandomValid(std::mt19937& random) {
  PackedColumn column = 0;
  for (int m = 0; m < screen::kMatches; ++m)
    column = screen::WithSign(column, m, static_cast<screen::SignCode>(random() % 3));
  return column;
}

// Random valid columns with planted ones among them: the winning column itself, it with only
// match 15 wrong, excluded copies, the mark bits 01 and 10, code 3 anywhere, all-zero columns.
std::vector<PackedColumn> PlantedColumns(PackedColumn winning, size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<PackedColumn> columns(count);
  for (size_t i = 0; i < count; ++i) {
    PackedColumn c = RandomValid(random);
    switch (random() % 16) {
      case 0: c = winning; break;
      case 1:
        c = screen::WithSign(
            winning, 14, static_cast<screen::SignCode>((screen::SignOfMatch(winning, 14) + 1) % 3));
        break;
      case 2: c = winning | screen::kExclusionMark; break;
      case 3: c |= 0x40000000u; break;
      case 4: c = winning | 0x80000000u; break;
      case 5: c = screen::WithSign(c, static_cast<int>(random() % 15), screen::kSignInvalid); break;
      case 6: c = 0; break;
      case 7: c = static_cast<PackedColumn>(random()); break;      // anything at all
      case 8: c = winning ^ (1u << (2 * (random() % 14))); break;  // one error
      default: break;
    }
    columns[i] = c;
  }
  return columns;
}

// Lengths around the vector steps (8, 16, 32 and 64 columns), the AVX2 blocks (120), the AVX-512
// blocks (240), the blocks of 256 columns of the planes, and the counter spills (the AVX2 byte
// counters' every 17 blocks, the planes' every 31).
constexpr size_t kLengths[] = {0,    1,    7,    8,     9,     31,    32,    33,    63,
                               64,   65,   120,  121,   239,   240,   241,   255,   256,
                               257,  511,  512,  513,   2040,  2047,  2048,  4080,  4081,
                               7935, 7936, 7937, 15871, 15872, 15873, 16320, 16327, 40000};

TEST(FastScoring, EveryPathAgreesWithTheStandardTableLookUps) {
  const MismatchTable table{StandardMismatchTable().data(), false};  // the look-ups themselves
  std::mt19937 random(7);
  for (size_t length : kLengths) {
    for (int round = 0; round < 3; ++round) {
      const PackedColumn winning = RandomValid(random);
      const std::vector<uint8_t> bytes = AsBytes(PlantedColumns(winning, length, random()));
      HitTally by_table;
      ScoreWithTable(table, winning, bytes, by_table);
      for (KernelPath path : testing_support::KernelPathsToTest()) {
        HitTally tally;
        ScoreByBitsOn(path, winning, bytes, tally);
        EXPECT_EQ(tally.prizes, by_table.prizes) << PathName(path) << ", " << length << " columns";
        EXPECT_EQ(tally.columns_counted, by_table.columns_counted)
            << PathName(path) << ", " << length;
      }
    }
  }
}

TEST(FastScoring, NotesTheColumnsNearTheWinnerInFileOrder) {
  std::mt19937 random(3);
  for (size_t length : kLengths) {
    const PackedColumn winning = RandomValid(random);
    const std::vector<PackedColumn> columns = PlantedColumns(winning, length, random());
    const std::vector<uint8_t> bytes = AsBytes(columns);
    for (uint32_t most_errors : {0u, 2u, 4u}) {
      std::vector<uint32_t> expected;
      for (uint32_t i = 0; i < columns.size(); ++i)
        if (!screen::IsExcluded(columns[i]) &&
            ErrorsByBits(columns[i], WinningForCount(winning)) <= most_errors)
          expected.push_back(i);
      HitTally plain;
      ScoreByBitsPortable(winning, bytes, plain);
      for (KernelPath path : testing_support::KernelPathsToTest()) {
        ForcePath(path);
        std::vector<uint32_t> noted;
        HitTally tally;
        ScoreByBitsNotingNear(winning, bytes, tally, {most_errors, &noted});
        EXPECT_EQ(noted, expected)
            << length << " columns, " << most_errors << ", " << PathName(path);
        EXPECT_EQ(tally.prizes, plain.prizes) << length << ", " << PathName(path);
      }
      ResetFastPath();
    }
  }
}

TEST(FastScoring, OneHundredThousandEqualScoresOverflowNoSmallCounter) {
  // All in one counter: the four-bit and byte counters of the vector path spill many times.
  const PackedColumn winning = 0x01234567u & 0x3FFFFFFFu & ~0x2AAAAAAAu;  // codes 0 and 1 only
  const std::vector<uint8_t> bytes = AsBytes(std::vector<PackedColumn>(100000, winning));
  for (KernelPath path : testing_support::KernelPathsToTest()) {
    HitTally tally;
    ScoreByBitsOn(path, winning, bytes, tally);
    EXPECT_EQ(tally.prizes[14], 100000u) << PathName(path);
    EXPECT_EQ(tally.prizes[15], 100000u) << PathName(path);
    EXPECT_EQ(tally.columns_counted, 100000u) << PathName(path);
  }
}

// Columns planted around several winning columns, each column around one of them; or, with
// `all_first`, every column the first winning column (one counter of every result spills often).
std::vector<uint8_t> ColumnsForResults(const std::vector<PackedColumn>& winnings, size_t length,
                                       bool all_first, std::mt19937& random) {
  if (all_first) return AsBytes(std::vector<PackedColumn>(length, winnings[0]));
  std::vector<std::vector<PackedColumn>> around;
  for (PackedColumn w : winnings) around.push_back(PlantedColumns(w, length, random()));
  std::vector<PackedColumn> columns(length);
  for (size_t i = 0; i < length; ++i) columns[i] = around[random() % around.size()][i];
  return AsBytes(columns);
}

TEST(SeveralScoring, EveryPathAgreesWithTheStandardTableLookUpsForEachResult) {
  const MismatchTable table{StandardMismatchTable().data(), false};  // the look-ups themselves
  std::mt19937 random(19);
  for (size_t results : {1, 2, 3, 10, 17}) {
    for (size_t length : kLengths) {
      for (bool all_first : {false, true}) {
        std::vector<PackedColumn> winnings(results);
        for (PackedColumn& w : winnings) w = RandomValid(random);
        const std::vector<uint8_t> bytes = ColumnsForResults(winnings, length, all_first, random);
        std::vector<HitTally> by_table(results);
        for (size_t r = 0; r < results; ++r) ScoreWithTable(table, winnings[r], bytes, by_table[r]);
        for (KernelPath path : testing_support::KernelPathsToTest()) {
          std::vector<HitTally> tallies(results);
          ScoreSeveralByBitsOn(path, winnings, bytes, tallies);
          for (size_t r = 0; r < results; ++r) {
            const std::string what = std::string(PathName(path)) + ", " + std::to_string(results) +
                                     " results, " + std::to_string(length) + " columns, result " +
                                     std::to_string(r) + (all_first ? ", all the first" : "");
            EXPECT_EQ(tallies[r].prizes, by_table[r].prizes) << what;
            EXPECT_EQ(tallies[r].columns_counted, by_table[r].columns_counted) << what;
          }
        }
      }
    }
  }
}

TEST(SeveralScoring, TheChosenPathAddsToTheTalliesAsTheOneResultCountDoes) {
  std::mt19937 random(23);
  const std::vector<PackedColumn> winnings = {RandomValid(random), RandomValid(random),
                                              RandomValid(random)};
  const std::vector<uint8_t> bytes = ColumnsForResults(winnings, 5000, false, random);
  for (size_t results = 1; results <= winnings.size(); ++results) {
    const std::span<const PackedColumn> some(winnings.data(), results);
    std::vector<HitTally> expected(results), tallies(results);
    for (size_t r = 0; r < results; ++r) {
      ScoreByBits(winnings[r], bytes, expected[r]);
      ScoreByBits(winnings[r], bytes, expected[r]);
    }
    ScoreSeveralByBits(some, bytes, tallies);
    ScoreSeveralByBits(some, bytes, tallies);  // adds: twice the count
    for (size_t r = 0; r < results; ++r) {
      EXPECT_EQ(tallies[r].prizes, expected[r].prizes) << results << " results, result " << r;
      EXPECT_EQ(tallies[r].columns_counted, expected[r].columns_counted) << results;
    }
  }
}

void ExpectSameScan(const ColumnScan& a, const ColumnScan& b, const std::string& what) {
  EXPECT_EQ(a.first_invalid, b.first_invalid) << what;
  EXPECT_EQ(a.all_ones, b.all_ones) << what;
  EXPECT_EQ(a.excluded, b.excluded) << what;
  EXPECT_EQ(a.column_sum, b.column_sum) << what;
}

TEST(ColumnScan, EveryPathAgreesWithAPlainReading) {
  std::mt19937 random(11);
  for (size_t length : kLengths) {
    std::vector<PackedColumn> columns(length);
    for (auto& c : columns) {
      c = RandomValid(random);
      if (random() % 9 == 0) c = 0;
      if (random() % 13 == 0) c |= screen::kExclusionMark | 0x3;  // code 3 under the mark
      if (random() % 7 == 0) c |= 0x80000000u;                    // one mark bit: a normal column
    }
    // Once clean, then with code 3 planted at the end, near the start, and in the last vector of
    // a four-vector step.
    for (int plant = 0; plant < 4; ++plant) {
      std::vector<PackedColumn> planted = columns;
      if (plant > 0 && length > 0) {
        const size_t at = plant == 1   ? length - 1
                          : plant == 2 ? length / 3
                                       : std::min<size_t>(length - 1, 63);
        planted[at] =
            screen::WithSign(planted[at] & ~screen::kExclusionMark, 14, screen::kSignInvalid);
      }
      ColumnScan plain;
      for (size_t i = 0; i < planted.size(); ++i) {
        const PackedColumn c = planted[i];
        plain.column_sum += c;
        plain.all_ones += c == 0;
        if (screen::IsExcluded(c)) {
          ++plain.excluded;
        } else if (!screen::HasOnlyValidSigns(c)) {
          plain.first_invalid = static_cast<uint32_t>(i);
          break;
        }
      }
      const std::vector<uint8_t> bytes = AsBytes(planted);
      const std::string what = std::to_string(length) + " columns, plant " + std::to_string(plant);
      for (KernelPath path : testing_support::KernelPathsToTest())
        ExpectSameScan(ScanColumnsOn(path, bytes), plain, PathName(path) + (", " + what));
    }
  }
}

// The scan and the count in one pass give what the scan and then the count give, on every path:
// the same scan, and the tally added to exactly where no column holds code 3, planted anywhere
// (early, in the last whole step, among the columns after it).
TEST(FastScoring, TheScanAndTheCountInOnePassAgreeWithThemApart) {
  std::mt19937 random(23);
  for (size_t length : kLengths) {
    const PackedColumn winning = RandomValid(random);
    std::vector<PackedColumn> columns =
        PlantedColumns(winning, length, static_cast<uint32_t>(length));
    for (PackedColumn& c : columns)  // the planted columns without code 3 first
      if (!screen::IsExcluded(c) && !screen::HasOnlyValidSigns(c)) c = RandomValid(random);
    for (int plant = 0; plant < 4; ++plant) {
      std::vector<PackedColumn> planted = columns;
      if (plant > 0 && length > 0) {
        const size_t at = plant == 1 ? length - 1 : plant == 2 ? length / 5 : (length / 8) * 8 - 1;
        if (at < length)
          planted[at] = screen::WithSign(planted[at] & ~screen::kExclusionMark,
                                         static_cast<int>(random() % 15), screen::kSignInvalid);
      }
      const std::vector<uint8_t> bytes = AsBytes(planted);
      const ColumnScan apart = ScanColumnsPortable(bytes);
      HitTally counted_apart;
      counted_apart.prizes[3] = 5;  // a tally with something in it already
      HitTally untouched = counted_apart;
      if (!apart.first_invalid) ScoreByBitsPortable(winning, bytes, counted_apart);
      const std::string what = std::to_string(length) + " columns, plant " + std::to_string(plant);
      for (KernelPath path : testing_support::KernelPathsToTest()) {
        HitTally tally = untouched;
        const ColumnScan scan = ScanAndScoreByBitsOn(path, winning, bytes, tally);
        ExpectSameScan(scan, apart, PathName(path) + (", " + what));
        EXPECT_EQ(tally.prizes, counted_apart.prizes) << PathName(path) << ", " << what;
        EXPECT_EQ(tally.columns_counted, counted_apart.columns_counted)
            << PathName(path) << ", " << what;
      }
    }
  }
}

// One column planted alone among random columns, so that the block that holds it is the only one
// with a column of its kind: the one-pass kernels look at such a block again (a zero column, a
// column of no errors) or give the file to the scan and the count apart (code 3 under the mark),
// and a block without one must not be looked at as if it had one.
TEST(FastScoring, OnePassFindsAColumnPlantedAloneInAnyBlock) {
  std::mt19937 random(31);
  const PackedColumn winning = RandomValid(random);
  const PackedColumn match15_wrong = screen::WithSign(
      winning, 14, static_cast<screen::SignCode>((screen::SignOfMatch(winning, 14) + 1) % 3));
  struct Plant {
    const char* name;
    PackedColumn column;
  };
  const Plant plants[] = {
      {"a zero column", 0},
      {"all fifteen", winning},
      {"only match 15 wrong", match15_wrong},
      {"no errors, excluded", winning | screen::kExclusionMark},
      {"no errors, mark bit 30", winning | 0x40000000u},
      {"no errors, mark bit 31", match15_wrong | 0x80000000u},
      {"code 3, excluded", 0xFFFFFFFFu},
      {"code 3 in match 1, excluded", winning | screen::kExclusionMark | 0x3u},
      {"code 3 in match 1, mark bit 31", winning | 0x80000003u},
  };
  // Around the blocks of 120 and 240 columns, the AVX2 byte counters' 17 blocks, and the columns
  // after the last block.
  constexpr size_t kLength = 2 * 2040 + 100;
  constexpr size_t kAt[] = {0, 119, 120, 239, 240, 2039, 2040, 2041, 4079, 4080, kLength - 1};
  std::vector<PackedColumn> clean(kLength);
  for (PackedColumn& c : clean) {
    // Random valid columns with at least one error, none of them zero.
    do c = RandomValid(random);
    while (c == 0 || ErrorsByBits(c, winning) == 0);
  }
  for (const Plant& plant : plants) {
    for (size_t at : kAt) {
      std::vector<PackedColumn> columns = clean;
      columns[at] = plant.column;
      const std::vector<uint8_t> bytes = AsBytes(columns);
      const ColumnScan apart = ScanColumnsPortable(bytes);
      HitTally counted_apart;
      if (!apart.first_invalid) ScoreByBitsPortable(winning, bytes, counted_apart);
      const std::string what = std::string(plant.name) + " at " + std::to_string(at);
      for (KernelPath path : testing_support::KernelPathsToTest()) {
        HitTally tally;
        ExpectSameScan(ScanAndScoreByBitsOn(path, winning, bytes, tally), apart,
                       PathName(path) + (", " + what));
        EXPECT_EQ(tally.prizes, counted_apart.prizes) << PathName(path) << ", " << what;
        EXPECT_EQ(tally.columns_counted, counted_apart.columns_counted)
            << PathName(path) << ", " << what;
      }
    }
  }
}

}  // namespace
}  // namespace scrutiny
