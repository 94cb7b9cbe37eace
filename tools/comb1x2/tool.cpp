#include "comb1x2/tool.h"

#include <map>
#include <ostream>

#include "comb1x2/command_line.h"

namespace comb1x2 {
namespace {

using Command = int (*)(const Arguments&, const ToolStreams&);

// clang-format off
const std::map<std::string, Command> kCommands = {
    {"build",      RunBuild},
    {"check",      RunCheck},
    {"scrutinize", RunScrutinize},
    {"list",       RunList},
    {"possible",   RunPossible},
    {"stats",      RunStats},
};
// clang-format on

}  // namespace

int RunTool(const Arguments& arguments, const ToolStreams& io) {
  if (arguments.empty()) return UsageError(io, "", "falta la orden");
  const std::string& command = arguments.front();
  if (command == "--help" || command == "-h" || command == "help") return ShowUsage(io, "");
  const auto found = kCommands.find(command);
  if (found == kCommands.end()) return UsageError(io, "", "orden desconocida: " + command);
  return found->second(Arguments(arguments.begin() + 1, arguments.end()), io);
}

}  // namespace comb1x2
