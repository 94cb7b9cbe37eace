#include "comb1x2/text/column_stream.h"

#include <string>

namespace comb1x2 {

bool WriteColumnLines(std::ostream& out, std::span<const screen::PackedColumn> columns) {
  constexpr size_t kLinesABlock = 4096;
  std::string block;
  block.reserve(kLinesABlock * (screen::kMatches + 2));
  for (size_t first = 0; first < columns.size() && out; first += kLinesABlock) {
    block.clear();
    const size_t end = std::min(columns.size(), first + kLinesABlock);
    for (size_t i = first; i < end; ++i) {
      const screen::PackedColumn column = columns[i];
      if (screen::IsExcluded(column)) block += '-';
      for (int m = 0; m < screen::kMatches; ++m)
        block += static_cast<char>(screen::kSignCharacters[screen::SignOfMatch(column, m)]);
      block += '\n';
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  return static_cast<bool>(out);
}

}  // namespace comb1x2
