#include "pc/host/program_path.h"

#include <unistd.h>

#include <climits>

#include "pc/cp850.h"

namespace pc::host {

ProgramPath DosFormOfProgram(std::string_view host_path) {
  ProgramPath result;
  if (host_path.empty() || host_path.front() != '/') {
    result.error = "the program's path is not absolute";
    return result;
  }
  const auto cp850 = cp850::FromUtf8(host_path);
  if (!cp850) {
    result.error = "the program's path has characters that DOS names cannot hold: " +
                   std::string(host_path);
    return result;
  }
  std::string dos = "C:";
  for (const char c : *cp850) dos.push_back(c == '/' ? '\\' : c);
  const size_t directory_length = dos.rfind('\\') + 1;
  if (directory_length > kMaxProgramDirectory) {
    result.error = "the program's folder is too long for DOS (at most " +
                   std::to_string(kMaxProgramDirectory) + " characters as C:\\...): " +
                   std::string(host_path);
    return result;
  }
  result.dos_path = dos;
  return result;
}

ProgramPath ThisProgram() {
  char buffer[PATH_MAX + 1];
  const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return {"", "cannot read the program's own path from /proc/self/exe"};
  return DosFormOfProgram(std::string_view(buffer, static_cast<size_t>(n)));
}

}  // namespace pc::host
