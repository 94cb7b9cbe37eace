/*
 * Settles which host folder serves as the installation. A named folder is resolved and checked,
 * and its problems come back as a message in the result. Without a name, the executable's folder
 * is searched for a program file, with the working folder as the fallback.
 */
#include "pc/host/installation_choice.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>
#include <system_error>

namespace pc::host {
namespace {

namespace fs = std::filesystem;

// The files whose presence makes a folder the one of a combination.
constexpr std::array<std::string_view, 2> kProgramFiles = {"COMBIMAT.1X2", "COMB_1X2.PAR"};

// Folds only ASCII a to z, whatever the locale; other bytes must match exactly.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
           return upper(x) == upper(y);
         });
}

std::string Quoted(const fs::path& path) { return "«" + path.string() + "»"; }

}  // namespace

fs::path ThisExecutable() {
  char buffer[PATH_MAX + 1];
  // readlink writes no terminating zero, so the path is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return {};
  return fs::path(std::string(buffer, static_cast<size_t>(n)));
}

fs::path WorkingFolder() {
  std::error_code error;
  fs::path folder = fs::current_path(error);
  return error ? fs::path("/") : folder;
}

bool HoldsProgramFiles(const fs::path& folder) {
  std::error_code error;
  // A folder that cannot be opened, or an error partway through, ends the loop and counts as
  // holding no program files.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    for (const std::string_view wanted : kProgramFiles)
      if (SameNameIgnoringCase(name, wanted)) return true;
  }
  return false;
}

InstallationChoice ChooseInstallationFolder(const std::optional<std::string>& named,
                                            const fs::path& executable_folder,
                                            const fs::path& working_folder) {
  if (!named) {
    if (!executable_folder.empty() && HoldsProgramFiles(executable_folder))
      return {executable_folder, ""};
    return {working_folder, ""};
  }
  // A relative name is joined to the working_folder passed in: "a" with "/home" becomes "/home/a".
  const fs::path given =
      fs::path(*named).is_absolute() ? fs::path(*named) : working_folder / *named;
  std::error_code error;
  const fs::file_status status = fs::status(given, error);
  if (!fs::exists(status)) return {{}, "no existe la carpeta " + Quoted(*named)};
  if (!fs::is_directory(status)) return {{}, Quoted(*named) + " no es una carpeta"};
  // Resolves symbolic links and dot parts, which needs an existing path, hence the checks before
  // it.
  const fs::path folder = fs::canonical(given, error);
  if (error) return {{}, "no se puede leer la carpeta " + Quoted(*named)};
  return {folder, ""};
}

}  // namespace pc::host
