#pragma once
// The tool's commands, each declared in its own command_*.cpp.
#include "comb1x2/commands/command_form.h"

namespace comb1x2 {

extern const CommandForm kBuildCommand;
extern const CommandForm kCheckCommand;
extern const CommandForm kScrutinizeCommand;
extern const CommandForm kListCommand;
extern const CommandForm kPossibleCommand;
extern const CommandForm kStatsCommand;
extern const CommandForm kMatchdayCommand;
extern const CommandForm kTitleCommand;
extern const CommandForm kKitCommand;
extern const CommandForm kScreenCommand;
extern const CommandForm kDevelopCommand;
extern const CommandForm kReduceCommand;
extern const CommandForm kGuaranteeCommand;

}  // namespace comb1x2

namespace comb1x2 {

// The command table (tool.cpp), in the order of the tool's usage.
std::span<const CommandForm* const> CommandTable();
// The command called `name`, or nullptr.
const CommandForm* FindCommand(std::string_view name);

}  // namespace comb1x2
