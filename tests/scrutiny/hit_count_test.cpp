// The scoring of single columns, through the look-ups in a loaded table and through the bit
// computation that stands in for the standard table.
#include "scrutiny/core/hit_count.h"

#include <gtest/gtest.h>

#include <vector>

#include "scrutiny/core/fast_path.h"

namespace scrutiny {
namespace {

using screen::PackedColumn;

// Read two bits at a time from the low end, the codes run 2, 1, 0, 2, 1, 0 and so on, with no code
// 3. The mask keeps the two mark bits clear, so the column is not excluded.
constexpr PackedColumn kWinning = 0x06186186u & 0x3FFFFFFFu;  // a mixture of 1, X and 2

// Code plus one modulo 3 turns 0 into 1, 1 into 2 and 2 into 0, so the sign always changes and
// never becomes code 3. Matches count from 0.
PackedColumn Flip(PackedColumn c, int match) {
  const auto code = screen::SignOfMatch(c, match);
  return screen::WithSign(c, match, static_cast<screen::SignCode>((code + 1) % 3));
}

std::vector<uint8_t> Bytes4(PackedColumn c) {
  return {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
          static_cast<uint8_t>(c >> 24)};
}

// The same standard table, copied and marked as not standard, so that the look-ups run.
struct Tables {
  // Must stay declared before lookups, which takes its pointer from here: members are initialised
  // in this order.
  std::vector<uint8_t> copy{StandardMismatchTable().begin(), StandardMismatchTable().end()};
  MismatchTable lookups{copy.data(), false};
  MismatchTable standard = AcceptMismatchTable(StandardMismatchTable());
};

TEST(ScoreColumns, EdgeCasesOfOneColumn) {
  PackedColumn all_wrong = kWinning;
  for (int m = 0; m < 15; ++m) all_wrong = Flip(all_wrong, m);
  struct Case {
    const char* name;
    PackedColumn column;
    // The right signs among the first fourteen matches. With match 1 wrong and match 15 right that
    // is 13; the fifteenth sign only decides whether counter 15 rises besides counter 14.
    int counter;  // -1: no counter changes
    bool fifteen;
  };
  const Case cases[] = {
      {"the winning column", kWinning, 14, true},
      {"only match 15 wrong", Flip(kWinning, 14), 14, false},
      {"match 1 wrong, match 15 right", Flip(kWinning, 0), 13, false},
      {"every match wrong", all_wrong, 0, false},
      {"the winning column excluded", kWinning | screen::kExclusionMark, -1, false},
      {"excluded, code 3 in every match", 0xFFFFFFFFu, -1, false},
      {"the upper mark bit alone is no mark", kWinning | 0x80000000u, 14, true},
      {"the lower mark bit alone is no mark", kWinning | 0x40000000u, 14, true},
  };
  Tables tables;
  for (const MismatchTable* table : {&tables.lookups, &tables.standard}) {
    for (bool portable : {false, true}) {
      ForcePortablePath(portable);
      for (const Case& c : cases) {
        HitTally tally;
        ScoreColumns(*table, kWinning, Bytes4(c.column), tally);
        std::array<uint32_t, 16> expected{};
        if (c.counter >= 0) expected[c.counter] = 1;
        if (c.fifteen) expected[15] = 1;
        EXPECT_EQ(tally.prizes, expected) << c.name << (table->standard ? ", bits" : ", look-ups");
        EXPECT_EQ(tally.columns_counted, c.counter >= 0 ? 1u : 0u) << c.name;
      }
    }
  }
  // The forced path outlives the loop, so it is undone for later tests. The checks above are
  // EXPECT, which do not leave the test early.
  ResetFastPath();
}

TEST(ScoreColumns, SeventyThousandInOneCounterAreCountedExactly) {
  // Two of the first fourteen signs are wrong, hence counter 12. A 16-bit counter would wrap and
  // show 70000 - 65536 = 4464.
  const std::vector<PackedColumn> columns(70000, Flip(Flip(kWinning, 2), 9));
  std::vector<uint8_t> bytes;
  for (PackedColumn c : columns) {
    const auto b = Bytes4(c);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  Tables tables;
  for (const MismatchTable* table : {&tables.lookups, &tables.standard}) {
    HitTally tally;
    ScoreColumns(*table, kWinning, bytes, tally);
    EXPECT_EQ(tally.prizes[12], 70000u);
    EXPECT_EQ(tally.columns_counted, 70000u);
  }
}

TEST(ScoreWithTable, UsesWhatTheLoadedTableHolds) {
  // The look-ups add what the table holds, entry for entry.
  Tables tables;
  // The lowest byte, 0x86, differs from the other three, so a single look-up changes: it gives 3
  // mismatches instead of 0, hence 14 - 3 = 11.
  tables.copy[256 * (kWinning & 0xFF) + (kWinning & 0xFF)] = 3;
  HitTally tally;
  ScoreColumns(tables.lookups, kWinning, Bytes4(kWinning), tally);
  EXPECT_EQ(tally.prizes[11], 1u);
  EXPECT_EQ(tally.prizes[15], 0u);
}

}  // namespace
}  // namespace scrutiny
