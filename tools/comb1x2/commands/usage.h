#pragma once
// The help text of a command, written from its form: the synopsis, `about`, the options that
// have a help line, `closing`.
#include <string>

#include "comb1x2/commands/command_form.h"

namespace comb1x2 {

std::string CommandUsage(const CommandForm& form);

}  // namespace comb1x2
