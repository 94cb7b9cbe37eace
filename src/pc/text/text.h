#pragma once
// Texts of the program, written in the source as UTF-8 and turned into CP850 bytes at compile
// time: `" Mem libre: "_cp850` is a zero-terminated CP850 byte string. A character that CP850 lacks
// stops the compilation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/text/cp850_table.h"
#include "pc/text/utf8.h"

namespace pc {

// A UTF-8 string literal as a template argument.
template <size_t N>
struct Utf8Literal {
  char bytes[N] = {};
  consteval Utf8Literal(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  constexpr std::string_view view() const { return {bytes, N - 1}; }
};

// A CP850 text: its bytes followed by a 0.
template <size_t Length>
struct Cp850Text {
  std::array<uint8_t, Length + 1> bytes{};
  constexpr const uint8_t* data() const { return bytes.data(); }
  static constexpr size_t size() { return Length; }
  constexpr std::span<const uint8_t> span() const { return {bytes.data(), Length}; }
  std::string_view view() const { return {reinterpret_cast<const char*>(bytes.data()), Length}; }
  constexpr uint8_t operator[](size_t i) const { return bytes[i]; }
};

namespace text_detail {
consteval size_t CharacterCount(std::string_view s) {
  size_t count = 0;
  for (size_t pos = 0; pos < s.size(); ++count) {
    const utf8::Decoded d = utf8::Decode(s.substr(pos));
    if (d.length == 0) throw "text is not valid UTF-8";
    pos += d.length;
  }
  return count;
}
}  // namespace text_detail

template <Utf8Literal L>
consteval auto operator""_cp850() {
  constexpr size_t length = text_detail::CharacterCount(L.view());
  Cp850Text<length> out{};
  const std::string_view s = L.view();
  size_t pos = 0;
  for (size_t i = 0; i < length; ++i) {
    const utf8::Decoded d = utf8::Decode(s.substr(pos));
    const int byte = cp850::ByteOf(d.code_point);
    if (byte < 0) throw "character not in code page 850";
    out.bytes[i] = static_cast<uint8_t>(byte);
    pos += d.length;
  }
  out.bytes[length] = 0;
  return out;
}

}  // namespace pc

using pc::operator""_cp850;
