/*
 * Builds the reference table from MismatchOf on first use and judges a loaded table against it.
 * AcceptMismatchTable gives the count a pointer into the caller's bytes, not a copy, so those
 * bytes must outlive the result.
 */
#include "scrutiny/core/mismatch_table.h"

namespace scrutiny {
namespace {

constexpr std::array<uint8_t, kMismatchTableBytes> BuildStandardTable() {
  std::array<uint8_t, kMismatchTableBytes> table{};
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b)
      table[256 * a + b] = MismatchOf(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
  return table;
}

}  // namespace

const std::array<uint8_t, kMismatchTableBytes>& StandardMismatchTable() {
  static const std::array<uint8_t, kMismatchTableBytes> table = BuildStandardTable();
  return table;
}

TableCheck CheckMismatchTable(Bytes table) {
  if (table.size() < kMismatchTableBytes)
    return {TableFault::kTooShort, static_cast<uint32_t>(table.size())};
  const auto& standard = StandardMismatchTable();
  for (uint32_t a = 0; a < 256; ++a) {
    if (!IsLookedUpByte(static_cast<uint8_t>(a))) continue;
    for (uint32_t b = 0; b < 256; ++b) {
      // With a = 1 and b = 2 the offset is 258 and the standard entry 1, as only the lowest field
      // differs.
      const uint32_t offset = 256 * a + b;
      if (IsLookedUpByte(static_cast<uint8_t>(b)) && table[offset] != standard[offset])
        return {TableFault::kEntryDiffers, offset};
    }
  }
  return {};
}

MismatchTable AcceptMismatchTable(Bytes table) {
  if (table.size() < kMismatchTableBytes) return {};
  // A differing entry clears `standard` but keeps the pointer; only a short table yields null
  // entries.
  return {table.data(), CheckMismatchTable(table).fault == TableFault::kNone};
}

}  // namespace scrutiny
