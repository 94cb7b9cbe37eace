/*
 * Builds a complete configuration table in memory, or nothing when the entries cannot be written.
 * It first measures the table and allocates it zero-filled, then places offsets and texts side by
 * side. The check word comes last, because it depends on every other word.
 */
#include "app/formats/configuration_table_writer.h"

#include <algorithm>

namespace app {
namespace {

constexpr size_t kEntryTableAt = kConfigHeaderBytes;
constexpr size_t kEntryTableOffsetAt = 2;
constexpr size_t kCheckWordAt = 6;

void PutWord(std::vector<uint8_t>& file, size_t offset, size_t value) {
  file[offset] = static_cast<uint8_t>(value & 0xFF);
  file[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

bool Writable(const std::string& entry) {
  return entry.size() <= kLongestWrittenEntry && entry.find('\0') == std::string::npos;
}

}  // namespace

std::optional<std::vector<uint8_t>> ConfigTableBytes(std::span<const std::string> entries) {
  if (entries.empty() || !std::all_of(entries.begin(), entries.end(), Writable))
    return std::nullopt;
  // The extra word is for the end marker: two entries give 8 + 2 * 3 = 14, the first text's
  // offset.
  const size_t texts_at = kEntryTableAt + 2 * (entries.size() + 1);
  size_t size = texts_at;
  for (const std::string& entry : entries) size += entry.size() + 1;
  // ConfigWordSum skips an odd last byte, so the length is made even.
  size += size % 2;
  // Every text's offset must be a word below 0xFFFF, the end marker.
  if (size > kEndOfEntries) return std::nullopt;

  std::vector<uint8_t> file(size, 0);
  PutWord(file, kEntryTableOffsetAt, kEntryTableAt);
  size_t text_at = texts_at;
  for (size_t i = 0; i < entries.size(); ++i) {
    PutWord(file, kEntryTableAt + 2 * i, text_at);
    std::copy(entries[i].begin(), entries[i].end(), file.begin() + static_cast<long>(text_at));
    text_at += entries[i].size() + 1;
  }
  PutWord(file, kEntryTableAt + 2 * entries.size(), kEndOfEntries);
  // The check word is still 0 while the sum is taken. A sum of 0x1234 gives 0xEDCC; a sum of 0
  // gives 0x10000, which the cast turns back into 0.
  PutWord(file, kCheckWordAt, static_cast<uint16_t>(0x10000 - ConfigWordSum(file)));
  return file;
}

}  // namespace app
