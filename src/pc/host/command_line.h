#pragma once
// The host PC's command line: `escrutinio [FOLDER]`, `--help`, `--version`. It is read before
// the terminal is taken, so that the answers and the complaints go to a normal screen.
#include <optional>
#include <span>
#include <string>

namespace pc::host {

// Exit statuses of the host's own answers, as the syndicate's tools have them.
inline constexpr int kExitFileError = 1;  // a folder that is missing or not a folder
inline constexpr int kExitBadUsage = 2;

struct HostCommand {
  enum class Action { kRun, kHelp, kVersion, kBadUsage };
  Action action = Action::kRun;
  std::optional<std::string> folder;  // the installation folder named, if any
  std::string complaint;              // kBadUsage: what is wrong, in Spanish (UTF-8)
};

// The arguments after the program's name. A lone "--" ends the options, so that a folder whose
// name starts with '-' can be named.
HostCommand ReadCommandLine(std::span<const std::string> arguments);

}  // namespace pc::host
