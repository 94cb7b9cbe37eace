#pragma once
// The installation the host PC runs the program in, and the program's own path in DOS form.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pc::host {

// The longest directory (in DOS form, with its trailing '\') that leaves room in the program's
// 80-character path buffers for the names of its data files.
inline constexpr size_t kMaxProgramDirectory = 68;

struct ProgramPath {
  std::string dos_path;  // CP850, e.g. "C:\home\socio\pena\escrutinio"
  std::string error;     // why the host path cannot serve, in Spanish for stderr
};

// The DOS form of an absolute host path on drive C:, which stands for the host's '/':
// "/home/socio/pena/escrutinio" is "C:\home\socio\pena\escrutinio", keeping the letter case.
// Fails when a name cannot be spelt in CP850 or the directory is too long.
ProgramPath DosFormOfProgram(std::string_view host_path);

// The running executable (/proc/self/exe) on the host; empty when it cannot be read.
std::filesystem::path ThisExecutable();

// A folder that holds the files of a combination: its mismatch table or its parameter file,
// whatever the letter case of their names.
bool HoldsProgramFiles(const std::filesystem::path& folder);

struct InstallationChoice {
  std::filesystem::path folder;  // absolute, when there is no error
  std::string error;             // in Spanish (UTF-8), for stderr
};

// Where the installation is: the folder named on the command line; without one, the
// executable's own folder where it holds the program's files (a copy beside a combination),
// and the working folder otherwise (a program installed once, run in a member's folder).
// A named folder that is missing or is not a folder is an error.
InstallationChoice ChooseInstallationFolder(const std::optional<std::string>& named,
                                            const std::filesystem::path& executable_folder,
                                            const std::filesystem::path& working_folder);

}  // namespace pc::host
