/*
 * Makes the standard table from every pair of bytes, checks a loaded one and wraps it for the
 * count. The check ends at the first bad entry. The wrapped table copies nothing: it points into
 * the bytes handed in, which have to outlive it.
 */
#include "scrutiny/mismatch_table.h"

#include <algorithm>

namespace scrutiny {
namespace {

constexpr std::array<uint8_t, kMismatchTableBytes> BuildStandardTable() {
  std::array<uint8_t, kMismatchTableBytes> table{};
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b)
      table[256 * a + b] = MismatchOf(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
  return table;
}

constexpr uint8_t kMostDifferingFields = 4;
constexpr uint8_t kMostDifferingLastFields = 2;  // the last byte is looked up with 4 bits
constexpr uint32_t kLastByteValues = 16;

}  // namespace

const std::array<uint8_t, kMismatchTableBytes>& StandardMismatchTable() {
  static const std::array<uint8_t, kMismatchTableBytes> table = BuildStandardTable();
  return table;
}

TableCheck CheckMismatchTable(Bytes table) {
  if (table.size() < kMismatchTableBytes) return {TableFault::kTooShort, static_cast<uint32_t>(table.size())};
  for (uint32_t offset = 0; offset < kMismatchTableBytes; ++offset) {
    const uint8_t entry = table[offset];
    if (entry > kMostDifferingFields) return {TableFault::kEntryAboveFour, offset};
    // Three entries up to 4 and a last one up to 2 make the 14 errors allowed. Offset 0x0F0F, the
    // pair 15 and 15, is held to 2; offset 16, the pair 0 and 16, may hold 4.
    const bool last_byte_lookup = offset / 256 < kLastByteValues && offset % 256 < kLastByteValues;
    if (last_byte_lookup && entry > kMostDifferingLastFields) return {TableFault::kLastByteAboveTwo, offset};
  }
  return {};
}

MismatchTable AcceptMismatchTable(Bytes table) {
  if (table.size() < kMismatchTableBytes) return {};
  const auto& standard = StandardMismatchTable();
  return {table.data(), std::equal(standard.begin(), standard.end(), table.begin())};
}

}  // namespace scrutiny
