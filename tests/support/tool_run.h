#pragma once
// The combination tool run in the test's own process, with its standard input given and its
// output and errors kept.
#include <string>

#include "comb1x2/tool.h"

namespace testing_support {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};
ToolRun RunComb1x2(const comb1x2::Arguments& arguments, const std::string& input = "");

}  // namespace testing_support
