/*
 * Gives the program a fixed DOS path, provided the running executable's folder can be read from
 * /proc.
 */
#include "pc/host/program_path.h"

#include <unistd.h>

#include <climits>

#include "pc/installation.h"

namespace pc::host {

std::filesystem::path ExecutableFolder() {
  char buffer[PATH_MAX + 1];
  const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return {};
  // readlink writes no terminating NUL, so the length must come from n.
  return std::filesystem::path(std::string(buffer, static_cast<size_t>(n))).parent_path();
}

ProgramPath ThisProgram() {
  if (ExecutableFolder().empty())
    return {"", "cannot read the program's own path from /proc/self/exe"};
  return {std::string(dos::kInstalledProgramPath), ""};
}

}  // namespace pc::host
