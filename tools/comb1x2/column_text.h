#pragma once
// The columns as text, one a line, as the organiser writes them and `list` gives them back:
// 15 signs of 1, X, x, 2; a leading '-' marks an excluded column; blank lines and lines starting
// with '#' are skipped.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/packed_column.h"

namespace comb1x2 {

// 15 signs, nothing else; none when the text is not that.
std::optional<screen::PackedColumn> ParseSigns(std::string_view text);

enum class LineKind { kSkipped, kColumn, kRefused };
struct ParsedLine {
  LineKind kind = LineKind::kSkipped;
  screen::PackedColumn column = 0;
};
// Trailing blanks and a carriage return are allowed.
ParsedLine ParseColumnLine(std::string_view line);

// The line of a column: its signs, with '-' in front when excluded.
std::string ColumnLine(screen::PackedColumn column);

struct ReadColumns {
  std::vector<screen::PackedColumn> columns;
  std::string refusal;  // empty when every line was read
};
// At most `limit` columns are kept: one more is refused.
ReadColumns ReadColumnText(std::istream& in, size_t limit);

}  // namespace comb1x2
