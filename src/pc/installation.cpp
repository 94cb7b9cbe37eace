#include "pc/installation.h"

#include <algorithm>
#include <system_error>

#include "pc/path_translation.h"
#include "pc/text/cp850.h"

namespace pc::dos {
namespace {

namespace fs = std::filesystem;

// The absolute path with its links resolved, without "." and ".." and without a trailing '/',
// so that one folder is always spelt one way (as the host's working folder is).
std::string Tidy(const fs::path& folder) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(folder, ec);
  if (ec) resolved = fs::absolute(folder, ec);
  if (ec) resolved = folder;
  std::string tidy = resolved.lexically_normal().string();
  while (tidy.size() > 1 && tidy.back() == '/') tidy.pop_back();
  return tidy;
}

std::string UpperDosName(std::string_view cp850_name) {
  std::string upper;
  for (const char c : cp850_name)
    upper.push_back(static_cast<char>(UpperCaseCp850(static_cast<uint8_t>(c))));
  return upper;
}

// The installation's palette folders, shown in C:'s root under their own names: SWZ, and SWZ
// followed by a no-break space (0xFF in CP850), the folder the palette program lies in. Of names
// alike but for case, the first.
std::vector<RootFolder> SwzFoldersOf(const std::string& installation) {
  std::vector<RootFolder> found;
  std::error_code ec;
  for (fs::directory_iterator it(installation, ec), end; !ec && it != end; it.increment(ec)) {
    const auto name = cp850::FromUtf8(it->path().filename().string());
    std::error_code type_ec;
    if (!name || !it->is_directory(type_ec)) continue;
    const std::string upper = UpperDosName(*name);
    if (upper != kSwzFolderName && upper != std::string(kSwzFolderName) + '\xFF') continue;
    const std::string host = it->path().string();
    auto same = std::find_if(found.begin(), found.end(),
                             [&](const RootFolder& f) { return f.name == upper; });
    if (same == found.end())
      found.push_back({upper, host});
    else if (host < same->host_folder)
      same->host_folder = host;
  }
  return found;
}

bool IsUnder(const std::string& folder, const std::string& path) {
  if (folder == "/") return true;
  return path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
          path[folder.size()] == '/');
}

bool FitsDos(const std::string& current_directory) {
  return current_directory.size() <= kLongestCurrentDirectory + 1;  // with its leading '\'
}

}  // namespace

InstalledDrives DrivesOfInstallation(const fs::path& installation, const fs::path& working_folder) {
  const std::string home = Tidy(installation);
  const std::string working = Tidy(working_folder);
  DriveSetup c{kDriveC, DriveKind::kFixed, {}, {}, {{std::string(kInstallationFolderName), home}}};
  for (RootFolder& swz : SwzFoldersOf(home)) c.root_folders.push_back(std::move(swz));
  DriveSetup d{kDriveD, DriveKind::kFixed, "/", {}};
  const std::string installed_directory = "\\" + std::string(kInstallationFolderName);

  InstalledDrives result;
  std::string below;
  if (IsUnder(home, working)) {
    const bool held =
        DosFormUnderRoot(home, working, below) && FitsDos(installed_directory + below);
    c.current_directory = held ? installed_directory + below : installed_directory;
  } else if (DosFormUnderRoot("/", working, below) && FitsDos(below)) {
    d.current_directory = below;
    result.current_drive = kDriveD;
  } else {
    c.current_directory = installed_directory;
  }
  result.drives = {c, d};
  return result;
}

MachineConfig WithInstalledDrives(MachineConfig config, const std::filesystem::path& installation,
                                  const std::filesystem::path& working_folder) {
  InstalledDrives installed = DrivesOfInstallation(installation, working_folder);
  config.drives = std::move(installed.drives);
  config.current_drive = installed.current_drive;
  config.program_path = std::string(kInstalledProgramPath);
  return config;
}

}  // namespace pc::dos
