#pragma once
// The installation's table of directories, as the installer writes it into CONFIGZ.1: a header
// of four little-endian words (the second the offset of the entry table, the fourth the check
// word), the entry table (one text offset per entry, then 0xFFFF) and the zero-terminated texts.
//
// The file comes from outside: every offset is checked against the bytes loaded, and a table
// whose entry table or entries point outside the file is as bad as one that does not add up.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace app {

inline constexpr size_t kConfigHeaderBytes = 8;
inline constexpr uint16_t kEndOfEntries = 0xFFFF;
inline constexpr size_t kLongestEntryText = 80;

// The sum of the file's 16-bit words (an odd last byte not counted), modulo 65536.
uint16_t ConfigWordSum(std::span<const uint8_t> file);

// The number of entries when the table is sound: it adds up to 0, its entry table ends with
// 0xFFFF inside the file and every entry's text starts inside the file. Nothing otherwise.
std::optional<uint16_t> CheckedEntryCount(std::span<const uint8_t> file);

// The text of an entry of a sound table: up to its 0, at most 80 bytes, and never past the end
// of the file. Nothing for an entry beyond the table.
std::optional<std::string_view> ConfigEntryText(std::span<const uint8_t> file, uint16_t entry);

}  // namespace app
