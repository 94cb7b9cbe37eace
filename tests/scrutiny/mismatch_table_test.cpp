/*
 * Checks the table that gives, for two bytes of four signs each, the number of signs that differ,
 * found at 256 times the one byte plus the other. The tests first pin down entries of the standard
 * table, then damage copies of it and look at the fault and offset the check reports. The last
 * test shows that acceptance follows the same rule as the check: entries for bytes with code 3 do
 * not matter.
 */
#include "scrutiny/core/mismatch_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace scrutiny {
namespace {

// A fresh copy for each caller, so that changing entries leaves the shared table as it is.
std::vector<uint8_t> Standard() {
  const auto& t = StandardMismatchTable();
  return {t.begin(), t.end()};
}

TEST(StandardMismatchTable, CountsTheDifferingFields) {
  const auto& t = StandardMismatchTable();
  EXPECT_EQ(t[0x00 * 256 + 0x00], 0);
  EXPECT_EQ(t[0x00 * 256 + 0xAA], 4);
  EXPECT_EQ(t[0x24 * 256 + 0x24], 0);
  // Fields count, not bits: 0x01 and 0x02 differ in two bits but in one field.
  EXPECT_EQ(t[0x01 * 256 + 0x02], 1);  // X against 2 in the first field
  EXPECT_EQ(t[0x05 * 256 + 0x0A], 2);
}

TEST(MismatchTableCheck, JudgesEveryEntryTheCountLooksUpAndNoOther) {
  struct Case {
    const char* name;
    size_t size;
    std::vector<std::pair<uint32_t, uint8_t>> changes;  // offset, value
    TableFault fault;
    // For a table that is too short this is its size, the place of the first byte lacking.
    uint32_t offset;  // of the fault reported
  };
  const Case cases[] = {
      {"standard", 65536, {}, TableFault::kNone, 0},
      {"longer file, only the table part read", 70000, {}, TableFault::kNone, 0},
      {"one byte short", 65535, {}, TableFault::kTooShort, 65535},
      {"empty", 0, {}, TableFault::kTooShort, 0},
      {"a winning byte against itself",
       65536,
       {{256 * 0x24 + 0x24, 1}},
       TableFault::kEntryDiffers,
       256 * 0x24 + 0x24},
      {"four fields apart, held as three",
       65536,
       {{256 * 0xAA + 0x00, 3}},
       TableFault::kEntryDiffers,
       256 * 0xAA},
      {"the last byte's corner",
       65536,
       {{256 * 0x0A + 0x05, 0}},
       TableFault::kEntryDiffers,
       256 * 0x0A + 0x05},
      {"the first in file order is reported",
       65536,
       {{256 * 0x80 + 0x01, 0}, {256 * 0x01 + 0x80, 0}},
       TableFault::kEntryDiffers,
       256 * 0x01 + 0x80},
      {"a row byte with code 3 is never looked up",
       65536,
       {{256 * 0x03 + 0x00, 4}, {0xFFFF, 9}},
       TableFault::kNone,
       0},
      {"a column byte with code 3 is never looked up",
       65536,
       {{256 * 0x00 + 0xC0, 0}, {0x0F0F, 3}},
       TableFault::kNone,
       0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> table = Standard();
    // Resizing comes before the changes, which index into the result. A size of 70000 appends 4464
    // zeros that the check must ignore.
    table.resize(c.size, 0);
    for (const auto& [offset, value] : c.changes) table[offset] = value;
    const TableCheck check = CheckMismatchTable(table);
    EXPECT_EQ(check.fault, c.fault) << c.name;
    EXPECT_EQ(check.offset, c.offset) << c.name;
  }
  // The table of all zeros, whose bytes are all within 0 to 4, is damage at its second entry.
  EXPECT_EQ(CheckMismatchTable(std::vector<uint8_t>(65536, 0)).offset, 1u);
}

TEST(MismatchTableAcceptance, EveryAcceptedTableTakesTheBitComputation) {
  std::vector<uint8_t> table = Standard();
  EXPECT_TRUE(AcceptMismatchTable(table).standard);
  table[0xFFFF] = 3;  // never looked up: the count is the same as with the standard table
  EXPECT_TRUE(AcceptMismatchTable(table).standard);
  // A refused table is recognised by its null entries.
  EXPECT_EQ(AcceptMismatchTable(std::vector<uint8_t>(100)).entries, nullptr);
}

}  // namespace
}  // namespace scrutiny
