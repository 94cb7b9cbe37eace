#pragma once
// Zero-terminated CP850 strings, numbers in fixed fields, and the paths the program builds.
//
// A destination is a buffer with its capacity: nothing is ever written past it, whatever the
// limit a caller passes, and where a result would not fit it is cut (and still terminated when
// the operation terminates).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace dos {

using Buffer = std::span<uint8_t>;

size_t StringLength(const uint8_t* s);
std::string_view View(const uint8_t* s);  // the bytes before the 0

// Copies the source with its 0; stops after `limit` bytes, in which case no 0 is written.
void CopyString(Buffer destination, const uint8_t* source, size_t limit);
// Copies the source (with its 0) behind the destination's last character; the limit counts from
// the destination's start.
void AppendString(Buffer destination, const uint8_t* source, size_t limit = 65535);
void DeleteFirstChar(uint8_t* s);
// Blanks in front until the string is as long as the width.
void RightAlign(Buffer s, size_t width);
// (width - length) / 2 blanks in front, nothing behind.
void CenterText(Buffer s, size_t width);

// The decimal text of the number in a field of the width (0: as many digits as needed); a value
// too wide for its field gives 'E's; the value 0 writes no digit. Destination: 13 bytes suffice.
void NumberToText(uint32_t number, uint8_t width, Buffer destination);
// Digits grouped by '.' in threes; 0 gives an empty string. Destination: 14 bytes suffice.
void NumberWithThousands(uint32_t number, Buffer destination);

// The path cut behind its last '\' or ':' (the first character is never looked at).
void DirectoryOfPath(Buffer path);
void ReplaceFileName(Buffer path, const uint8_t* file_name);
// Where a three-character extension is to be written; may write a '.' for it. Returns the index.
size_t ExtensionPosition(Buffer path);
// The extension made from the number: 000-999, then 00A-99Z for 1000-3599, else EEE.
void NumberedExtension(uint32_t number, Buffer path);

void CopyBytes(uint8_t* destination, const uint8_t* source, size_t count);
void FillBytes(uint8_t* destination, uint8_t byte, size_t count);
// Whether the value lies between the two bounds, given in either order, both included.
bool InRange(uint16_t value, uint16_t bound_a, uint16_t bound_b);

}  // namespace dos
