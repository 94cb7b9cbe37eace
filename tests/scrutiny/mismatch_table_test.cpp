#include "scrutiny/mismatch_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace scrutiny {
namespace {

std::vector<uint8_t> Standard() {
  const auto& t = StandardMismatchTable();
  return {t.begin(), t.end()};
}

TEST(StandardMismatchTable, CountsTheDifferingFields) {
  const auto& t = StandardMismatchTable();
  EXPECT_EQ(t[0x00 * 256 + 0x00], 0);
  EXPECT_EQ(t[0x00 * 256 + 0xAA], 4);
  EXPECT_EQ(t[0x24 * 256 + 0x24], 0);
  EXPECT_EQ(t[0x01 * 256 + 0x02], 1);  // X against 2 in the first field
  EXPECT_EQ(t[0x05 * 256 + 0x0A], 2);
}

TEST(MismatchTableCheck, RefusesTablesThatCouldScoreOutsideTheCounters) {
  struct Case {
    const char* name;
    size_t size;
    uint32_t offset;  // entry changed
    uint8_t value;
    TableFault fault;
  };
  const Case cases[] = {
      {"standard", 65536, 0, 0, TableFault::kNone},
      {"longer file, only the table part read", 70000, 0, 0, TableFault::kNone},
      {"one byte short", 65535, 0, 0, TableFault::kTooShort},
      {"empty", 0, 0, 0, TableFault::kTooShort},
      {"entry of 5", 65536, 0x1234, 5, TableFault::kEntryAboveFour},
      {"entry of 3 in the last-byte corner", 65536, 15 * 256 + 15, 3, TableFault::kLastByteAboveTwo},
      {"entry of 3 just outside the corner", 65536, 16 * 256 + 0, 3, TableFault::kNone},
      {"entry of 4 at row 0 column 16", 65536, 16, 4, TableFault::kNone},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> table = Standard();
    table.resize(c.size, 0);
    if (c.offset < table.size() && c.value != 0) table[c.offset] = c.value;
    const TableCheck check = CheckMismatchTable(table);
    EXPECT_EQ(check.fault, c.fault) << c.name;
    if (c.fault == TableFault::kEntryAboveFour || c.fault == TableFault::kLastByteAboveTwo) {
      EXPECT_EQ(check.offset, c.offset) << c.name;
    }
  }
}

TEST(MismatchTableAcceptance, OnlyTheStandardTableTakesTheBitComputation) {
  std::vector<uint8_t> table = Standard();
  EXPECT_TRUE(AcceptMismatchTable(table).standard);
  table[0xFFFF] = 3;  // unreachable by valid columns, but no longer the standard table
  EXPECT_FALSE(AcceptMismatchTable(table).standard);
  EXPECT_EQ(AcceptMismatchTable(std::vector<uint8_t>(100)).entries, nullptr);
}

}  // namespace
}  // namespace scrutiny
