/*
 * Picks the command named by the first word and hands it the remaining words. RunTool answers the
 * tool's own options first, then looks the word up in a constant table of command forms. The help
 * command uses the same lookup, so both know the same commands. The exit status comes back from
 * whichever branch answered.
 */
#include "comb1x2/tool.h"

#include <algorithm>
#include <ostream>

#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/commands/json_failure.h"
#include "comb1x2/version.h"

namespace comb1x2 {
namespace {

// In the order of the tool's usage.
constexpr const CommandForm* kCommands[] = {
    &kBuildCommand,     &kCheckCommand,    &kScrutinizeCommand, &kListCommand,    &kPossibleCommand,
    &kStatsCommand,     &kMatchdayCommand, &kTitleCommand,      &kDevelopCommand, &kReduceCommand,
    &kGuaranteeCommand, &kKitCommand,      &kScreenCommand,
};

// "help" alone is the tool's usage; "help COMMAND" that command's, as COMMAND --help.
int Help(const Arguments& arguments, const ToolStreams& io) {
  if (arguments.size() > 2) return UsageError(io, "", "help lleva como mucho una orden");
  // "help help" is the tool's usage, where help itself is explained.
  if (arguments.size() == 1 || arguments[1] == "help") return ShowUsage(io, "");
  // Tested before showing anything, so that a mistyped name ends as a usage error and not as a
  // help text.
  if (FindCommand(arguments[1]) == nullptr)
    return UsageError(io, "", "orden desconocida: " + arguments[1]);
  return ShowUsage(io, arguments[1]);
}

}  // namespace

std::span<const CommandForm* const> CommandTable() { return kCommands; }

const CommandForm* FindCommand(std::string_view name) {
  const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [&](const CommandForm* form) { return form->name == name; });
  // Null means there is no such command; both callers here test for it before using the form.
  return found == std::end(kCommands) ? nullptr : *found;
}

int RunTool(const Arguments& arguments, const ToolStreams& io) {
  if (arguments.empty()) return UsageError(io, "", "falta la orden");
  const std::string& command = arguments.front();
  if (command == "--version") {
    io.out << "comb1x2 " << kVersion << "\n";
    return kExitDone;
  }
  if (command == "--help" || command == "-h") return ShowUsage(io, "");
  if (command == "help") return Help(arguments, io);
  const CommandForm* form = FindCommand(command);
  if (form == nullptr) return UsageError(io, "", "orden desconocida: " + command);
  // The command's own name is dropped: for "check DIR --json" the form gets DIR and --json.
  const Arguments rest(arguments.begin() + 1, arguments.end());
  if (AsksForJson(*form, rest)) return RunWithJsonFailure(*form, rest, io);
  return RunCommand(*form, rest, io);
}

}  // namespace comb1x2
