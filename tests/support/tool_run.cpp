#include "support/tool_run.h"

#include <sstream>

namespace testing_support {

void PrintTo(const ToolRun& run, std::ostream* out) {
  *out << "status " << run.status << ", out:\n" << run.out << "err:\n" << run.err;
}

ToolRun RunToolWith(const comb1x2::Arguments& arguments, std::istream& in) {
  std::ostringstream out, err;
  const int status = comb1x2::RunTool(arguments, {in, out, err});
  return {status, out.str(), err.str()};
}

ToolRun RunToolWith(const comb1x2::Arguments& arguments, const std::string& input) {
  std::istringstream in(input);
  return RunToolWith(arguments, in);
}

}  // namespace testing_support
