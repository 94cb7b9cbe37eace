#include "comb1x2/text/dos_text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pc/text/cp850.h"
#include "pc/text/utf8.h"

namespace comb1x2 {

DosText ToDosText(std::string_view utf8) {
  DosText text;
  size_t column = 1;
  // at counts bytes and column counts characters: in "ññ" followed by a tab, the tab starts at
  // byte offset 4 but is refused as column 3.
  for (size_t at = 0; at < utf8.size(); ++column) {
    const pc::utf8::Decoded d = pc::utf8::Decode(utf8.substr(at));
    const auto refuse = [&](const std::string& why) {
      text.bad_column = column;
      text.why = why;
      // bytes still holds what was converted before the refusal, so a caller has to look at
      // bad_column first.
      return text;
    };
    // Tested before anything else uses d: with a length of 0 the loop would never advance.
    if (d.length == 0) return refuse("no es texto UTF-8 válido");
    if (d.code_point < 0x20 || d.code_point == 0x7F) return refuse("carácter de control");
    const std::string character(utf8.substr(at, d.length));
    const std::optional<uint8_t> byte = pc::cp850::FromUnicode(d.code_point);
    if (!byte) return refuse("«" + character + "» no existe en la página de códigos 850");
    // The glyphs the PC shows for the control bytes (♪ for 0x0D, ⌂ for 0x7F) are those bytes.
    if (*byte < 0x20 || *byte == 0x7F)
      return refuse("«" + character + "» es un carácter de control en la página de códigos 850");
    text.bytes.push_back(static_cast<char>(*byte));
    at += d.length;
  }
  return text;
}

size_t CharacterCount(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string FieldText(std::span<const uint8_t> field) {
  std::string bytes;
  for (uint8_t b : field) {
    if (b == 0) break;
    bytes.push_back(static_cast<char>(b));
  }
  return pc::cp850::ToUtf8(bytes);
}

bool ReadTextInput(const std::string& name, std::istream& standard_input, size_t limit,
                   std::string& text, std::string& reason) {
  std::ifstream file;
  std::istream* in = &standard_input;
  if (name != "-") {
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) {
      reason = name + " es un directorio";
      return false;
    }
    file.open(name, std::ios::binary);
    if (!file) {
      reason = "no se puede leer " + name;
      return false;
    }
    in = &file;
  }
  text.clear();
  char buffer[4096];
  // The short read at the end of the input makes the stream false, yet gcount still counts its
  // bytes, so they are appended before the loop ends.
  while (*in) {
    in->read(buffer, sizeof buffer);
    text.append(buffer, static_cast<size_t>(in->gcount()));
    // Tested after each block, so a text of exactly limit bytes passes and a refused one has grown
    // past it by at most one buffer.
    if (text.size() > limit) {
      reason = (name == "-" ? std::string("la entrada") : name) + " pasa de " +
               std::to_string(limit) + " bytes";
      return false;
    }
  }
  if (in->bad()) {
    reason = "no se puede leer " + (name == "-" ? std::string("la entrada") : name);
    return false;
  }
  return true;
}

}  // namespace comb1x2
