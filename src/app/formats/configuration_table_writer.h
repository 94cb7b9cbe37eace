#pragma once
// Writing the installation's table of directories, in the form the lookup reads
// (app/configuration_table.h): the header of four little-endian words (word 1 the offset of the
// entry table, word 3 the check word that makes all the words add up to 0 modulo 65536), the
// entry table (one text offset per entry, then 0xFFFF) and the zero-terminated texts.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/formats/configuration_table.h"

namespace app {

// The longest entry text: with its terminating 0 it fills the lookup's 80 bytes.
inline constexpr size_t kLongestWrittenEntry = kLongestEntryText - 1;

// The table of these entries (CP850 texts, entry 0 first); nothing when there is no entry, an
// entry is longer than kLongestWrittenEntry or holds a 0 byte, or the table would not fit the
// 16-bit offsets. Words 0 and 2 are 0; the file has an even length.
std::optional<std::vector<uint8_t>> ConfigTableBytes(std::span<const std::string> entries);

}  // namespace app
