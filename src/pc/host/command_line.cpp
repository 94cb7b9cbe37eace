/*
 * Reads the arguments once from left to right into a HostCommand; the first help, version or
 * faulty argument settles the result and leaves the rest unread.
 */
#include "pc/host/command_line.h"

namespace pc::host {
namespace {

HostCommand BadUsage(std::string complaint) {
  HostCommand command;
  command.action = HostCommand::Action::kBadUsage;
  command.complaint = std::move(complaint);
  return command;
}

}  // namespace

HostCommand ReadCommandLine(std::span<const std::string> arguments) {
  HostCommand command;
  bool options_over = false;
  for (const std::string& argument : arguments) {
    if (!options_over && argument == "--") {
      options_over = true;
      continue;
    }
    if (!options_over && (argument == "--help" || argument == "-h")) {
      command.action = HostCommand::Action::kHelp;
      return command;
    }
    if (!options_over && argument == "--version") {
      command.action = HostCommand::Action::kVersion;
      return command;
    }
    // A lone "-" has size 1, so it is taken as a folder name.
    if (!options_over && argument.size() > 1 && argument.front() == '-')
      return BadUsage("opción desconocida: " + argument);
    // Tested before emptiness, so an empty second argument is reported as one too many.
    if (command.folder) return BadUsage("sobra el argumento: " + argument);
    if (argument.empty()) return BadUsage("la carpeta no tiene nombre");
    command.folder = argument;
  }
  return command;
}

}  // namespace pc::host
