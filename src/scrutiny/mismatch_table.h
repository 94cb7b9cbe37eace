#pragma once
// The mismatch table COMBIMAT.1X2: the byte at 256 * a + b is the number of the four 2-bit fields
// in which bytes a and b differ. The count adds four of its entries per column, so a table is
// checked when it is loaded: no entry may let a column score more than 14 errors and index
// outside the prize counters.
#include <array>
#include <cstdint>

#include "scrutiny/combination_format.h"

namespace scrutiny {

inline constexpr uint32_t kMismatchTableBytes = 65536;

// The fields in which the two bytes differ.
constexpr uint8_t MismatchOf(uint8_t a, uint8_t b) {
  uint8_t differing = 0;
  for (int field = 0; field < 4; ++field)
    if (((a >> (2 * field)) & 3) != ((b >> (2 * field)) & 3)) ++differing;
  return differing;
}

// The table as every combination is shipped with it.
const std::array<uint8_t, kMismatchTableBytes>& StandardMismatchTable();

enum class TableFault : uint8_t {
  kNone,
  kTooShort,          // under 65,536 bytes
  kEntryAboveFour,    // some entry above 4
  kLastByteAboveTwo,  // an entry above 2 where both bytes are below 16 (the last byte's look-up)
};
struct TableCheck {
  TableFault fault = TableFault::kNone;
  uint32_t offset = 0;  // of the first entry at fault
};
// Only the first 65,536 bytes are the table; bytes beyond are not looked at.
TableCheck CheckMismatchTable(Bytes table);

// A table that passed the check, and whether it is the standard one: then the count may score by
// the equivalent bit computation instead of the look-ups.
struct MismatchTable {
  const uint8_t* entries = nullptr;  // 65,536 bytes
  bool standard = false;
};
// Pre: CheckMismatchTable(table) found no fault.
MismatchTable AcceptMismatchTable(Bytes table);

}  // namespace scrutiny
