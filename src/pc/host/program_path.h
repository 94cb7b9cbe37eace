#pragma once
// The program's own path in DOS form, from where the host started it.
#include <optional>
#include <string>
#include <string_view>

namespace pc::host {

// The longest directory (in DOS form, with its trailing '\') that leaves room in the program's
// 80-character path buffers for the names of its data files.
inline constexpr size_t kMaxProgramDirectory = 68;

struct ProgramPath {
  std::string dos_path;  // CP850, e.g. "C:\home\socio\pena\escrutinio"
  std::string error;     // why the host path cannot serve, in words for stderr
};

// The DOS form of an absolute host path on drive C:, which stands for the host's '/':
// "/home/socio/pena/escrutinio" is "C:\home\socio\pena\escrutinio", keeping the letter case.
// Fails when a name cannot be spelt in CP850 or the directory is too long.
ProgramPath DosFormOfProgram(std::string_view host_path);

// The running executable (/proc/self/exe) in DOS form.
ProgramPath ThisProgram();

}  // namespace pc::host
