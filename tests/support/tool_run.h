#pragma once
// The combination tool run in the test's own process, on a given input.
#include <string>

#include "comb1x2/tool.h"

namespace testing_support {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// `terminal`: the tool is told that a person types its input.
ToolRun Tool(const comb1x2::Arguments& arguments, const std::string& input = "",
             bool terminal = false);

}  // namespace testing_support
