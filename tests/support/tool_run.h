#pragma once
// The combination tool run in the test's own process: its exit status and what it wrote.
#include <string>

#include "comb1x2/tool.h"

namespace testing_support {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool with the arguments, `input` as its standard input.
ToolRun Tool(const comb1x2::Arguments& arguments, const std::string& input = "");

}  // namespace testing_support
