#pragma once
// What the commands share: splitting their arguments into words and options, and the messages
// with which they end.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "comb1x2/tool.h"

namespace comb1x2 {

struct SplitArguments {
  std::vector<std::string> words;                             // in order
  std::map<std::string, std::optional<std::string>> options;  // "--type" -> "1"
  bool help = false;
  std::string error;  // an unknown option, or one without its value
};
// `with_value` and `flags` name the options the command knows.
SplitArguments Split(const Arguments& arguments, const std::vector<std::string>& with_value,
                     const std::vector<std::string>& flags);

int UsageError(const ToolStreams& io, const std::string& command, const std::string& why);
int Refused(const ToolStreams& io, const std::string& why);
int ShowUsage(const ToolStreams& io, const std::string& command);

// The folder of the combination must exist: false after the message.
bool FolderExists(const ToolStreams& io, const std::filesystem::path& folder);

}  // namespace comb1x2
