#pragma once
// The installation the host PC runs the program in: the folder drive C: shows as C:\ESCRUTIN\.
#include <filesystem>
#include <optional>
#include <string>

namespace pc::host {

// The running executable (/proc/self/exe) on the host; empty when it cannot be read.
std::filesystem::path ThisExecutable();

// The process's working folder; '/' when it cannot be read (removed beneath it).
std::filesystem::path WorkingFolder();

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
