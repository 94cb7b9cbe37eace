#pragma once
// The organiser's texts (club names, title lines, the status-line text) are written in UTF-8 on
// the host and stored in code page 850 for the program; and back, to show what a file holds.
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace comb1x2 {

struct DosText {
  std::string bytes;      // CP850, one byte a character
  size_t bad_column = 0;  // from 1, the character refused; 0 when the text was taken
  std::string why;        // why it was refused
};
// Control characters are refused too, and the PC's glyphs that stand for their bytes (♪ is 0x0D):
// the program would cut a text at a NUL, move its write position at 0x08, 0x0A and 0x0D, or draw
// the others as symbols nobody typed.
DosText ToDosText(std::string_view utf8);

// The characters of a UTF-8 text (its bytes that start one).
size_t CharacterCount(std::string_view utf8);

// A CP850 field that ends at its first NUL or at its end, as UTF-8.
std::string FieldText(std::span<const uint8_t> field);

// The text of a file, or of standard input for "-", of at most `limit` bytes. false with the
// reason.
bool ReadTextInput(const std::string& name, std::istream& standard_input, size_t limit,
                   std::string& text, std::string& reason);

}  // namespace comb1x2
