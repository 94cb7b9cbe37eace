#pragma once
// Code page 850, the character set of every text the program shows and every name it gives a file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::cp850 {

// The glyph a PC shows for each byte, as a Unicode code point. Bytes 0x01-0x1F and 0x7F are the
// IBM graphic characters the video adapter draws for them; byte 0x00 maps to U+0000 (drawn blank).
char32_t ToUnicode(uint8_t byte);

// The byte whose glyph is the code point: printable ASCII and control codes as themselves, then
// the upper half of the code page, then the graphic glyphs of the control bytes. Nothing for a
// character the code page lacks.
std::optional<uint8_t> FromUnicode(char32_t code_point);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t code_point);

// CP850 bytes to UTF-8, every byte through its glyph (0x00 as a blank).
std::string ToUtf8(std::string_view cp850_bytes);
// The same, appended to `out`: a path is spelt in one string without one of its own per name.
void AppendAsUtf8(std::string& out, std::string_view cp850_bytes);

// UTF-8 to CP850; nothing when the text is not valid UTF-8 or holds a character CP850 lacks.
std::optional<std::string> FromUtf8(std::string_view utf8);

}  // namespace pc::cp850
