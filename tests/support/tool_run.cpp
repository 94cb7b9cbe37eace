/*
 * Runs the combination tool with string streams catching its output and errors, and returns them
 * with its status; the overload taking text wraps it in a stream and calls the other.
 */
#include "support/tool_run.h"

#include <sstream>

namespace testing_support {

void PrintTo(const ToolRun& run, std::ostream* out) {
  *out << "status " << run.status << ", out:\n" << run.out << "err:\n" << run.err;
}

ToolRun Tool(const comb1x2::Arguments& arguments, std::istream& in, bool terminal) {
  std::ostringstream out, err;
  const int status = comb1x2::RunTool(arguments, {in, out, err, terminal});
  return {status, out.str(), err.str()};
}

ToolRun Tool(const comb1x2::Arguments& arguments, const std::string& input, bool terminal) {
  std::istringstream in(input);
  return Tool(arguments, in, terminal);
}

}  // namespace testing_support
