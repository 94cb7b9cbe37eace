/*
 * Converts text between CP850 bytes and UTF-8 one character at a time, with a Unicode code point
 * as the step between.
 */
#include "pc/text/cp850.h"

#include "pc/text/cp850_table.h"
#include "pc/text/utf8.h"

namespace pc::cp850 {

char32_t ToUnicode(uint8_t byte) { return kGlyphs[byte]; }

std::optional<uint8_t> FromUnicode(char32_t code_point) {
  const int byte = ByteOf(code_point);
  if (byte < 0) return std::nullopt;
  return static_cast<uint8_t>(byte);
}

void AppendUtf8(std::string& out, char32_t cp) { utf8::Append(out, cp); }

void AppendAsUtf8(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const char32_t glyph = ToUnicode(static_cast<uint8_t>(c));
    AppendUtf8(out, glyph == 0 ? U' ' : glyph);
  }
}

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  // A guess, not a limit: 0x82 (é) takes two bytes, but a line character such as 0xC4 takes three.
  out.reserve(bytes.size() * 2);
  AppendAsUtf8(out, bytes);
  return out;
}

std::optional<std::string> FromUtf8(std::string_view text) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    const utf8::Decoded d = utf8::Decode(text.substr(pos));
    // Also catches a sequence cut short at the end; going on with length 0 would loop forever.
    if (d.length == 0) return std::nullopt;
    const auto byte = FromUnicode(d.code_point);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
    pos += d.length;
  }
  return out;
}

}  // namespace pc::cp850
