#pragma once
// The organiser's small text files: lines numbered from 1, blanks around them dropped, blank lines
// and lines starting with '#' skipped.
#include <string_view>
#include <vector>

namespace comb1x2 {

// Without blanks, tabs and carriage returns at either end.
std::string_view Trimmed(std::string_view text);

struct NumberedLine {
  size_t number;          // from 1
  std::string_view text;  // trimmed
  size_t indent = 0;  // the blanks dropped in front, so that columns count from the line's start
};
std::vector<NumberedLine> ContentLines(std::string_view text);

}  // namespace comb1x2
