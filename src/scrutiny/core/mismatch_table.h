#pragma once
// The mismatch table COMBIMAT.1X2: the byte at 256 * a + b is the number of the four 2-bit fields
// in which bytes a and b differ. Its contents are fully defined, so a table is judged when it is
// loaded: every entry the count can look up must hold that number. The count looks up only bytes
// whose four fields hold codes 0 to 2 (a column that passed the test, the winning column, and
// their last bytes with the upper four bits cleared); the other entries are never read and are
// not judged.
#include <array>
#include <cstdint>

#include "scrutiny/core/combination_format.h"

namespace scrutiny {

inline constexpr uint32_t kMismatchTableBytes = 65536;

// The fields in which the two bytes differ.
constexpr uint8_t MismatchOf(uint8_t a, uint8_t b) {
  uint8_t differing = 0;
  for (int field = 0; field < 4; ++field)
    if (((a >> (2 * field)) & 3) != ((b >> (2 * field)) & 3)) ++differing;
  return differing;
}

// A byte the count looks the table up with: no field holds code 3.
constexpr bool IsLookedUpByte(uint8_t byte) { return (byte & (byte >> 1) & 0x55) == 0; }

// The table as every combination is shipped with it.
const std::array<uint8_t, kMismatchTableBytes>& StandardMismatchTable();

enum class TableFault : uint8_t {
  kNone,
  kTooShort,      // under 65,536 bytes
  kEntryDiffers,  // an entry the count looks up is not the number of differing fields
};
struct TableCheck {
  TableFault fault = TableFault::kNone;
  uint32_t offset = 0;  // of the first entry at fault, in file order
};
// Only the first 65,536 bytes are the table; bytes beyond are not looked at.
TableCheck CheckMismatchTable(Bytes table);

// A table for the count. `standard`: every entry the count looks up holds its definition, so the
// count may score by the equivalent bit computation; the look-ups run only where it is false (the
// tests that compare the two ways set it so).
struct MismatchTable {
  const uint8_t* entries = nullptr;  // 65,536 bytes
  bool standard = false;
};
// The table as the count takes it: `standard` where CheckMismatchTable finds no fault.
MismatchTable AcceptMismatchTable(Bytes table);

}  // namespace scrutiny
