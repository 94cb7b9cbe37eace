#pragma once
// What the commands share: reading a command line by the command's table of options, and the
// messages with which they end.
#include <filesystem>
#include <string>

#include "comb1x2/commands/command_form.h"

namespace comb1x2 {

struct ReadCommandLine {
  CommandLine line;
  bool help = false;  // --help or -h came before any fault
  std::string error;  // the first fault, as the usage error says it; "" when none
};
ReadCommandLine ReadArguments(const CommandForm& form, const Arguments& arguments);

// Reads the arguments by the form and runs the command, or answers --help or the usage error.
int RunCommand(const CommandForm& form, const Arguments& arguments, const ToolStreams& io);

int UsageError(const ToolStreams& io, const std::string& command, const std::string& why);
int Refused(const ToolStreams& io, const std::string& why);
int ShowUsage(const ToolStreams& io, const std::string& command);

// The folder of the combination must exist: false after the message.
bool FolderExists(const ToolStreams& io, const std::filesystem::path& folder);

}  // namespace comb1x2
