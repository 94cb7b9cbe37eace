/*
 * Cuts a text into trimmed lines that keep their original numbers, so that messages can point at
 * the right place.
 */
#include "comb1x2/text/text_lines.h"

#include <algorithm>

namespace comb1x2 {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<NumberedLine> ContentLines(std::string_view text) {
  std::vector<NumberedLine> lines;
  for (size_t number = 1; !text.empty(); ++number) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end));
    // Trimming comes first, so an indented '#' also starts a comment. The indent is taken while
    // text still begins at this line: two blanks in front give 2.
    if (!line.empty() && line.front() != '#')
      lines.push_back({number, line, static_cast<size_t>(line.data() - text.data())});
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

}  // namespace comb1x2
