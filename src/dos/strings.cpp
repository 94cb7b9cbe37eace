/*
 * Builds and edits zero-terminated strings, measuring a buffer by a search for the 0 that stops at
 * its end. Alignment rests on InsertBlanks, grouped numbers and numbered extensions on
 * NumberToText with its blanks turned to zeros, and path changes on finding the place and then
 * copying there. StringLength, View and DeleteFirstChar get no capacity and need the 0 to be
 * present.
 */
#include "dos/strings.h"

#include <algorithm>
#include <cstring>

namespace dos {
namespace {

// Wider than the ten digits of the largest 32-bit number, so width 0 never ends in 'E's.
constexpr size_t kWidestField = 12;

// The length of the string held in the buffer, never looking past it.
size_t BoundedLength(std::span<const uint8_t> s) {
  const auto end = std::find(s.begin(), s.end(), uint8_t{0});
  return static_cast<size_t>(end - s.begin());
}

// Puts `count` blanks in front of the string, cutting it where the buffer ends.
void InsertBlanks(Buffer s, size_t count) {
  if (s.empty()) return;
  const size_t length = BoundedLength(s);
  const size_t room = s.size() - 1;
  // The blanks win over the text when room is short: "AB" aligned to 5 in a 5-byte buffer has room
  // 4, so three blanks and "A" remain.
  const size_t total = std::min(room, length + count);
  count = std::min(count, total);
  std::memmove(s.data() + count, s.data(), total - count);
  std::fill_n(s.data(), count, ' ');
  s[total] = 0;
}

void BlanksToZeros(uint8_t* s, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (s[i] == ' ') s[i] = '0';
}

}  // namespace

size_t StringLength(const uint8_t* s) { return std::strlen(reinterpret_cast<const char*>(s)); }

std::string_view View(const uint8_t* s) {
  return {reinterpret_cast<const char*>(s), StringLength(s)};
}

void CopyString(Buffer destination, const uint8_t* source, size_t limit) {
  const size_t room = std::min(limit, destination.size());
  for (size_t i = 0; i < room; ++i) {
    destination[i] = source[i];
    if (source[i] == 0) return;
  }
  // The caller's limit leaves the copy unterminated; the buffer's own end never does.
  if (room < limit && !destination.empty()) destination.back() = 0;
}

void AppendString(Buffer destination, const uint8_t* source, size_t limit) {
  const size_t start = BoundedLength(destination);
  // A buffer without a 0 has no end to append to and stays as it is.
  if (start >= destination.size()) return;
  // With the limit at or before the old end, nothing is copied and the old 0 stays.
  CopyString(destination.subspan(start), source, limit > start ? limit - start : 0);
}

void DeleteFirstChar(uint8_t* s) {
  const size_t length = StringLength(s);
  if (length == 0) return;
  std::memmove(s, s + 1, length);  // moves the 0 too
}

void RightAlign(Buffer s, size_t width) {
  const size_t length = BoundedLength(s);
  if (length < width) InsertBlanks(s, width - length);
}

void CenterText(Buffer s, size_t width) {
  const size_t length = BoundedLength(s);
  if (length < width) InsertBlanks(s, (width - length) / 2);
}

void NumberToText(uint32_t number, uint8_t width, Buffer destination) {
  if (destination.empty()) return;
  const size_t field = std::min<size_t>(width == 0 ? kWidestField : width, kWidestField);
  uint8_t digits[kWidestField];
  std::fill_n(digits, field, ' ');
  size_t at = field;
  while (number != 0 && at > 0) {
    digits[--at] = static_cast<uint8_t>('0' + number % 10);
    number /= 10;
  }
  // Digits were filled in from the right; a remainder means they ran out of field, as 1234 in
  // width 3 leaves 1 and gives "EEE".
  if (number != 0) std::fill_n(digits, field, 'E');
  size_t first = 0;
  if (width == 0)
    while (first < field && digits[first] == ' ') ++first;
  const size_t length = std::min(field - first, destination.size() - 1);
  std::copy_n(digits + first, length, destination.data());
  destination[length] = 0;
}

// Groups go in from the right, four places apart, so the dots already in the line separate them:
// 1005 gives "  1.  5", then "001.005" once blanks are zeros, and "1.005" after the leading zeros
// and dots are skipped.
void NumberWithThousands(uint32_t number, Buffer destination) {
  constexpr size_t kLine = 80;
  uint8_t line[kLine + 1];
  std::fill_n(line, kLine, '.');
  line[kLine] = 0;
  size_t group_end = kLine;
  do {
    uint8_t group[4];
    NumberToText(number % 1000, 3, group);
    std::copy_n(group, 3, line + group_end - 3);
    number /= 1000;
    group_end -= 4;
  } while (number != 0);
  BlanksToZeros(line, kLine);
  size_t first = 0;
  while (first < kLine && (line[first] == '.' || line[first] == '0')) ++first;
  CopyString(destination, line + first, destination.size());
}

void DirectoryOfPath(Buffer path) {
  const size_t length = BoundedLength(path);
  for (size_t i = length; i-- > 1;) {
    if (path[i] == '\\' || path[i] == ':') {
      if (i + 1 < path.size()) path[i + 1] = 0;
      return;
    }
  }
  // No separator means no directory: the path becomes empty, and ReplaceFileName then leaves the
  // bare file name.
  if (!path.empty()) path[0] = 0;
}

void ReplaceFileName(Buffer path, const uint8_t* file_name) {
  DirectoryOfPath(path);
  AppendString(path, file_name);
}

// Returns the buffer's size when nothing can be written, which callers must test. The search stops
// at a '\', so a dot in a directory name does not count: "A.B\C" becomes "A.B\C." and gives 6.
size_t ExtensionPosition(Buffer path) {
  if (path.size() < 2) return path.size();
  const size_t length = BoundedLength(path);
  for (size_t i = length; i-- > 0;) {
    if (path[i] == '.') return i + 1;
    if (path[i] == '\\') break;
  }
  if (length + 1 >= path.size()) return path.size();  // no room for a dot and anything behind it
  path[length] = '.';
  path[length + 1] = 0;
  return length + 1;
}

void NumberedExtension(uint32_t number, Buffer path) {
  uint8_t extension[4] = {'E', 'E', 'E', 0};
  if (number < 1000) {
    NumberToText(number, 3, extension);
    BlanksToZeros(extension, 3);
  } else if (number < 3600) {
    // 1234 leaves 234: the digits are 34 and the letter is 'A' + 2, giving "34C".
    const uint32_t n = number - 1000;
    NumberToText(n % 100, 2, extension);
    BlanksToZeros(extension, 2);
    extension[2] = static_cast<uint8_t>('A' + n / 100);
    extension[3] = 0;
  }
  const size_t at = ExtensionPosition(path);
  if (at >= path.size()) return;
  // The limit of 4 takes in the 0, which cuts off a longer old extension.
  CopyString(path.subspan(at), extension, 4);
}

// Copies upwards byte by byte, so overlapping ranges come out right only when the destination lies
// below the source.
void CopyBytes(uint8_t* destination, const uint8_t* source, size_t count) {
  for (size_t i = 0; i < count; ++i) destination[i] = source[i];
}

void FillBytes(uint8_t* destination, uint8_t byte, size_t count) {
  std::fill_n(destination, count, byte);
}

bool InRange(uint16_t value, uint16_t a, uint16_t b) {
  return value >= std::min(a, b) && value <= std::max(a, b);
}

}  // namespace dos
