#include "comb1x2/tool.h"

#include <map>
#include <ostream>

#include "comb1x2/commands/command_line.h"
#include "comb1x2/version.h"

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
    {"matchday",   RunMatchday},
    {"title",      RunTitle},
    {"develop",    RunDevelop},
    {"guarantee",  RunGuarantee},
};
// clang-format on

// "help" alone is the tool's usage; "help COMMAND" that command's, as COMMAND --help.
int Help(const Arguments& arguments, const ToolStreams& io) {
  if (arguments.size() > 2) return UsageError(io, "", "help lleva como mucho una orden");
  // "help help" is the tool's usage, where help itself is explained.
  if (arguments.size() == 1 || arguments[1] == "help") return ShowUsage(io, "");
  if (!kCommands.contains(arguments[1]))
    return UsageError(io, "", "orden desconocida: " + arguments[1]);
  return ShowUsage(io, arguments[1]);
}

}  // namespace

int RunTool(const Arguments& arguments, const ToolStreams& io) {
  if (arguments.empty()) return UsageError(io, "", "falta la orden");
  const std::string& command = arguments.front();
  if (command == "--version") {
    io.out << "comb1x2 " << kVersion << "\n";
    return kExitDone;
  }
  if (command == "--help" || command == "-h") return ShowUsage(io, "");
  if (command == "help") return Help(arguments, io);
  const auto found = kCommands.find(command);
  if (found == kCommands.end()) return UsageError(io, "", "orden desconocida: " + command);
  return found->second(Arguments(arguments.begin() + 1, arguments.end()), io);
}

}  // namespace comb1x2
