#pragma once
// A command asked for --json answers with one JSON object however it ends: where it fails
// before writing its own, the failure is written as one.
#include "comb1x2/commands/command_form.h"

namespace comb1x2 {

// Whether the arguments ask a command that has --json for it.
bool AsksForJson(const CommandForm& form, const Arguments& arguments);

// Runs the command as RunCommand does. On a failure that wrote nothing on standard output, the
// first message it wrote on standard error is written there as {"valid": false, "reason": …}
// for check and {"error": …} for the others. Standard error gets its messages as ever, and the
// exit status is the command's.
int RunWithJsonFailure(const CommandForm& form, const Arguments& arguments, const ToolStreams& io);

}  // namespace comb1x2
