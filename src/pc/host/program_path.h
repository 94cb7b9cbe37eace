#pragma once
// The program's own path: on the PC it is always C:\ESCRUTIN\ESCRUTIN.EXE, since drive C: shows
// the installation folder; on the host it is wherever the executable lies.
#include <filesystem>
#include <string>

namespace pc::host {

struct ProgramPath {
  std::string dos_path;  // CP850: C:\ESCRUTIN\ESCRUTIN.EXE
  std::string error;     // why the host cannot say where the program is, in words for stderr
};

// The running executable's folder (from /proc/self/exe), or empty when the host does not say.
std::filesystem::path ExecutableFolder();

// The running executable as the PC shows it.
ProgramPath ThisProgram();

}  // namespace pc::host
