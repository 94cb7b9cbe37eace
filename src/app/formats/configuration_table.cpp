/*
 * Reads directory texts out of a configuration table held in memory, trusting no offset before the
 * whole table has been checked. ConfigEntryText runs CheckedEntryCount on each call, and that in
 * turn needs ConfigWordSum to give 0. No state is kept: the text returned is a view into the
 * caller's bytes and must not outlive them.
 */
#include "app/formats/configuration_table.h"

#include <algorithm>

namespace app {
namespace {

constexpr size_t kEntryTableOffsetAt = 2;

uint16_t WordAt(std::span<const uint8_t> file, size_t offset) {
  return static_cast<uint16_t>(file[offset] | (file[offset + 1] << 8));
}

bool WordInside(std::span<const uint8_t> file, size_t offset) { return offset + 2 <= file.size(); }

}  // namespace

uint16_t ConfigWordSum(std::span<const uint8_t> file) {
  uint16_t sum = 0;
  for (size_t offset = 0; WordInside(file, offset); offset += 2)
    sum = static_cast<uint16_t>(sum + WordAt(file, offset));
  return sum;
}

std::optional<uint16_t> CheckedEntryCount(std::span<const uint8_t> file) {
  if (file.size() < kConfigHeaderBytes || ConfigWordSum(file) != 0) return std::nullopt;
  size_t at = WordAt(file, kEntryTableOffsetAt);
  uint32_t entries = 0;
  for (;; at += 2, ++entries) {
    // Entry numbers are 16-bit: a longer table cannot be the installer's.
    if (!WordInside(file, at) || entries > kEndOfEntries) return std::nullopt;
    const uint16_t text = WordAt(file, at);
    // The marker is tested before the bounds, or 0xFFFF would be refused as an offset outside the
    // file. An empty table gives 0, which is not a failure.
    if (text == kEndOfEntries) break;
    if (text >= file.size()) return std::nullopt;
  }
  return static_cast<uint16_t>(entries);
}

std::optional<std::string_view> ConfigEntryText(std::span<const uint8_t> file, uint16_t entry) {
  const auto count = CheckedEntryCount(file);
  if (!count || entry >= *count) return std::nullopt;
  const size_t text = WordAt(file, WordAt(file, kEntryTableOffsetAt) + 2u * entry);
  // The check left the text's offset below the file size, so at least one byte is there. Offset
  // 150 in a file of 200 bytes leaves room for 50; a text with no 0 in that room is returned cut
  // to it.
  const size_t room = std::min(kLongestEntryText, file.size() - text);
  const auto bytes = file.subspan(text, room);
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  return std::string_view(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<size_t>(end - bytes.begin()));
}

}  // namespace app
