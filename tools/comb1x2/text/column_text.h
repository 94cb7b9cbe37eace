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

#include "comb1x2/text/bounded_line.h"
#include "screen/packed_column.h"

namespace comb1x2 {

// No line of a columns text is longer than kLongestInputLine (its end not counted); a longer one
// is refused as it comes, without ever being held whole.
// A refusal shows this many bad lines, each cut to this many characters.
inline constexpr size_t kShownBadLines = 20;
inline constexpr size_t kShownCharacters = 40;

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

// A line as a message shows it: cut to kShownCharacters characters (UTF-8), with control bytes
// and bytes that are not UTF-8 written as \xNN and a backslash as "\\".
std::string ShownLine(std::string_view line);

struct BadLine {
  uint64_t number = 0;  // from 1
  std::string shown;    // as ShownLine gives it
  std::string reason;
};

struct ReadColumns {
  std::vector<screen::PackedColumn> columns;
  std::vector<BadLine> bad_lines;  // the first kShownBadLines
  uint64_t bad_line_count = 0;
  std::string refusal;  // the first fault in one line; empty when every line was read and sound
};
// Reads the whole text in blocks. At most `limit` columns are kept: one more stops the reading
// with a refusal.
ReadColumns ReadColumnText(std::istream& in, size_t limit);

}  // namespace comb1x2
