#pragma once
// The combination tool run in the test's own process: its arguments, what it is given on
// standard input, and what it writes and ends with.
#include <istream>
#include <ostream>
#include <string>

#include "comb1x2/tool.h"

namespace testing_support {

struct ToolRun {
  int status = 0;
  std::string out;
  std::string err;
  bool operator==(const ToolRun&) const = default;
};
void PrintTo(const ToolRun& run, std::ostream* out);

// `terminal`: the tool is told that a person types its input.
ToolRun Tool(const comb1x2::Arguments& arguments, std::istream& in, bool terminal = false);
ToolRun Tool(const comb1x2::Arguments& arguments, const std::string& input = "",
             bool terminal = false);

}  // namespace testing_support
