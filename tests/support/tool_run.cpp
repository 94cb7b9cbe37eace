#include "support/tool_run.h"

#include <sstream>

namespace testing_support {

ToolRun Tool(const comb1x2::Arguments& arguments, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = comb1x2::RunTool(arguments, {in, out, err});
  return {status, out.str(), err.str()};
}

}  // namespace testing_support
