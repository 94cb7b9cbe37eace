#include "comb1x2/text/column_stream.h"

#include <array>
#include <cstring>
#include <string>

namespace comb1x2 {
namespace {

// The signs of seven matches (14 bits of a column) as their seven characters.
struct SevenSigns {
  std::array<std::array<char, 7>, 1 << 14> text{};
  SevenSigns() {
    for (uint32_t bits = 0; bits < text.size(); ++bits)
      for (int m = 0; m < 7; ++m)
        text[bits][m] = static_cast<char>(screen::kSignCharacters[(bits >> (2 * m)) & 3u]);
  }
};
// Built at the first listing: a table made at start-up would cost every command its pages.
const SevenSigns& SevenSignsTable() {
  static const SevenSigns table;
  return table;
}

}  // namespace

bool WriteColumnLines(std::ostream& out, std::span<const screen::PackedColumn> columns) {
  constexpr size_t kLinesABlock = 4096;
  constexpr size_t kLongestLine = 1 + screen::kMatches + 1;  // '-', the signs, '\n'
  const SevenSigns& seven = SevenSignsTable();
  std::string block(kLinesABlock * kLongestLine, '\0');
  for (size_t first = 0; first < columns.size() && out; first += kLinesABlock) {
    char* at = block.data();
    const size_t end = std::min(columns.size(), first + kLinesABlock);
    for (size_t i = first; i < end; ++i) {
      const screen::PackedColumn column = columns[i];
      if (screen::IsExcluded(column)) *at++ = '-';
      std::memcpy(at, seven.text[column & 0x3FFFu].data(), 7);
      std::memcpy(at + 7, seven.text[(column >> 14) & 0x3FFFu].data(), 7);
      at[14] = static_cast<char>(screen::kSignCharacters[screen::SignOfMatch(column, 14)]);
      at[15] = '\n';
      at += 16;
    }
    out.write(block.data(), at - block.data());
  }
  return static_cast<bool>(out);
}

}  // namespace comb1x2
