#pragma once
// comb1x2: the combination tool. Every command reads its arguments (without the program's
// name), writes to the given streams and gives the exit status.
#include <iosfwd>
#include <string>
#include <vector>

namespace comb1x2 {

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;  // a defective or refused combination or input, a file error
inline constexpr int kExitUsage = 2;

struct ToolStreams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool input_is_terminal = false;  // a person types the input: say what is expected of them
};

using Arguments = std::vector<std::string>;

int RunTool(const Arguments& arguments, const ToolStreams& io);

// The help of a command ("" for the whole tool).
std::string UsageOf(const std::string& command);

}  // namespace comb1x2
