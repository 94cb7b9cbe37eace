#include "pc/path_translation.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/dos_errors.h"
#include "pc/drives.h"
#include "pc/text/cp850.h"

namespace pc::dos {
namespace {

// Latin-1 letters from U+00E0 to U+00FE, but the division sign, have their capitals 0x20 lower.
constexpr char32_t kLatinSmallFirst = 0x00E0;
constexpr char32_t kLatinSmallLast = 0x00FE;
constexpr char32_t kDivisionSign = 0x00F7;

std::array<uint8_t, 256> MakeUpperCaseTable() {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    table[b] = static_cast<uint8_t>(b);
    const char32_t cp = cp850::ToUnicode(static_cast<uint8_t>(b));
    char32_t upper = cp;
    if (cp >= U'a' && cp <= U'z') upper = cp - 0x20;
    if (cp >= kLatinSmallFirst && cp <= kLatinSmallLast && cp != kDivisionSign) upper = cp - 0x20;
    if (b < 0x80 || upper == cp) continue;
    if (const auto byte = cp850::FromUnicode(upper)) table[b] = *byte;
  }
  for (int b = 'a'; b <= 'z'; ++b) table[b] = static_cast<uint8_t>(b - 0x20);
  return table;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters DOS never accepts in a name.
bool IsValidName(std::string_view name) {
  constexpr std::string_view kForbidden = "\"*+,:;<=>?[]|";
  for (const char c : name) {
    if (static_cast<uint8_t>(c) < 0x20) return false;
    if (kForbidden.find(c) != std::string_view::npos) return false;
  }
  return true;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperCaseCp850(static_cast<uint8_t>(a[i])) != UpperCaseCp850(static_cast<uint8_t>(b[i])))
      return false;
  return true;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The host name of the entry of the folder that the CP850 name stands for: the entry spelt the
// same way if there is one, else the first (in name order) spelt alike but for case.
std::optional<std::string> MatchInFolder(const std::string& folder, std::string_view name) {
  // The entry spelt the same way is found without reading the folder: a folder of a thousand
  // column files is otherwise read through on every open.
  const std::string spelt = cp850::ToUtf8(name);
  struct stat st {};
  if (spelt != "." && spelt != ".." && lstat(Join(folder, spelt).c_str(), &st) == 0) return spelt;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> exact, alike;
  while (const dirent* entry = readdir(dir)) {
    const std::string host_name = entry->d_name;
    if (host_name == "." || host_name == "..") continue;
    const auto as_cp850 = cp850::FromUtf8(host_name);
    if (!as_cp850) continue;
    if (*as_cp850 == name) {
      exact = host_name;
      break;
    }
    if (SameName(*as_cp850, name) && (!alike || host_name < *alike)) alike = host_name;
  }
  closedir(dir);
  return exact ? exact : alike;
}

bool IsFolder(const std::string& host_path) {
  struct stat st {};
  return stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The names of the path from the drive's root, "." and ".." resolved; false when the path is
// malformed or climbs above the root.
bool SplitNames(std::string_view current_directory, std::string_view path,
                std::vector<std::string>& names) {
  const bool absolute = !path.empty() && IsSeparator(path.front());
  std::string_view rest = path;
  if (!absolute) {
    names.clear();
    if (!current_directory.empty() && !SplitNames("", current_directory, names)) names.clear();
  } else {
    rest.remove_prefix(1);
  }
  if (rest.empty()) return absolute;  // the root itself
  while (true) {
    const size_t cut = std::min(rest.find('\\'), rest.find('/'));
    const std::string_view name = rest.substr(0, cut);
    if (name.empty()) return false;
    if (name == "..") {
      if (names.empty()) return false;
      names.pop_back();
    } else if (name != ".") {
      names.emplace_back(name);
    }
    if (cut == std::string_view::npos) return true;
    rest.remove_prefix(cut + 1);
    if (rest.empty()) return true;  // a trailing '\' names the folder
  }
}

// A DOS path taken apart: its drive, the host folder its names start from, and the names.
struct Parsed {
  HostPath result;  // error, drive
  std::string start;
  std::vector<std::string> names;  // from `start` on
};

// The root of named folders: the first name chooses the folder; the root itself, or a name in
// it that is none of its folders, is closed.
void EnterRootFolder(const Drive& drive, Parsed& p) {
  if (p.names.empty()) {
    p.result.error = kAccessDenied;
    p.result.in_closed_root = true;
    return;
  }
  for (const RootFolder& folder : drive.root_folders) {
    if (SameName(folder.name, p.names.front())) {
      p.start = folder.host_folder;
      p.names.erase(p.names.begin());
      return;
    }
  }
  p.result.error = p.names.size() == 1 ? kFileNotFound : kPathNotFound;
  p.result.in_closed_root = p.names.size() == 1;
}

Parsed Parse(std::string_view dos_path) {
  Parsed p;
  p.result.drive = CurrentDriveNumber();
  std::string_view rest = dos_path;
  if (rest.size() >= 2 && rest[1] == ':') {
    const uint8_t letter = UpperCaseCp850(static_cast<uint8_t>(rest[0]));
    if (letter < 'A' || letter > 'Z') {
      p.result = {kInvalidDrive, 0, {}, false};
      return p;
    }
    p.result.drive = static_cast<uint8_t>(letter - 'A');
    rest.remove_prefix(2);
  }
  const Drive* drive = FindDrive(p.result.drive);
  if (!drive) {
    p.result.error = kInvalidDrive;
    return p;
  }
  if (rest.empty() || !SplitNames(drive->current_directory, rest, p.names)) {
    p.result.error = kPathNotFound;
    return p;
  }
  if (!drive->root_folders.empty()) {
    EnterRootFolder(*drive, p);
  } else {
    p.start = drive->host_root.empty() ? "/" : drive->host_root;
  }
  return p;
}

// Each name looked up in its folder, as DOS walks a path.
HostPath Walk(Parsed p) {
  HostPath& result = p.result;
  std::string host = p.start;
  result.exists = true;
  for (size_t i = 0; i < p.names.size(); ++i) {
    const bool last = i + 1 == p.names.size();
    if (!IsValidName(p.names[i])) {
      result.error = last ? kFileNotFound : kPathNotFound;
      return result;
    }
    if (const auto match = MatchInFolder(host, p.names[i])) {
      host = Join(host, *match);
    } else if (last) {
      host = Join(host, cp850::ToUtf8(p.names[i]));
      result.exists = false;
    } else {
      result.error = kPathNotFound;
      return result;
    }
    if (!last && !IsFolder(host)) {
      result.error = kPathNotFound;
      return result;
    }
  }
  result.path = host;
  return result;
}

// The names joined as they are spelt; false when a name could not name anything.
bool Spell(const Parsed& p, std::string& host) {
  host = p.start;
  for (const std::string& name : p.names) {
    if (!IsValidName(name)) return false;
    host = Join(host, cp850::ToUtf8(name));
  }
  return true;
}

void SpellWhole(std::string_view dos_path, HostPath& spelt) {
  const Parsed p = Parse(dos_path);
  spelt = p.result;
  if (spelt.error) return;
  if (!Spell(p, spelt.path)) spelt.error = kPathNotFound;
}

// The host folder, with its trailing '/', that a DOS folder (up to its last separator) is spelt
// as. A walk opens a thousand files of one folder: taking the folder apart and spelling it again
// for each would cost more than the host's own open.
struct SpeltFolder {
  uint64_t generation = 0;
  bool valid = false;
  std::string dos_folder;
  HostPath host;  // an error when the folder cannot be spelt
};

// The folder SpellHostPath spelt last, until the drives change or the PC powers on.
SpeltFolder kept;

const SpeltFolder& SpeltFolderOf(std::string_view dos_folder) {
  const uint64_t generation = DriveMappingGeneration();
  if (kept.valid && kept.generation == generation && kept.dos_folder == dos_folder) return kept;
  kept.valid = true;
  kept.generation = generation;
  kept.dos_folder.assign(dos_folder);
  SpellWhole(dos_folder, kept.host);
  if (!kept.host.error && (kept.host.path.empty() || kept.host.path.back() != '/'))
    kept.host.path.push_back('/');
  return kept;
}

}  // namespace

void ResetPathTranslation() { kept = SpeltFolder{}; }

uint8_t UpperCaseCp850(uint8_t c) {
  static const std::array<uint8_t, 256> table = MakeUpperCaseTable();
  return table[c];
}

void SpellHostPath(std::string_view dos_path, HostPath& spelt) {
  const size_t cut = dos_path.find_last_of("\\/");
  const std::string_view name =
      cut == std::string_view::npos ? std::string_view() : dos_path.substr(cut + 1);
  if (name.empty() || name == "." || name == ".." || !IsValidName(name)) {
    SpellWhole(dos_path, spelt);
    return;
  }
  const SpeltFolder& folder = SpeltFolderOf(dos_path.substr(0, cut + 1));
  if (folder.host.error) {
    SpellWhole(dos_path, spelt);
    return;
  }
  spelt.error = 0;
  spelt.drive = folder.host.drive;
  spelt.exists = false;
  spelt.in_closed_root = false;
  spelt.path.assign(folder.host.path);
  cp850::AppendAsUtf8(spelt.path, name);
}

HostPath ToHostPath(std::string_view dos_path) {
  Parsed p = Parse(dos_path);
  if (p.result.error) return p.result;
  // One look at the path as it is spelt serves almost every call: the names are usually spelt
  // as on the host, and the host then walks the folders itself.
  std::string spelt;
  struct stat st {};
  if (!p.names.empty() && Spell(p, spelt) && lstat(spelt.c_str(), &st) == 0) {
    HostPath result = p.result;
    result.path = std::move(spelt);
    result.exists = true;
    return result;
  }
  return Walk(std::move(p));
}

bool DosFormUnderRoot(std::string_view host_root, std::string_view host_folder, std::string& out) {
  std::string_view root = host_root;
  while (!root.empty() && root.back() == '/') root.remove_suffix(1);
  if (host_folder.substr(0, root.size()) != root) return false;
  std::string_view below = host_folder.substr(root.size());
  if (!below.empty() && below.front() != '/') return false;
  while (!below.empty() && below.back() == '/') below.remove_suffix(1);
  const auto cp850 = cp850::FromUtf8(below);
  if (!cp850) return false;
  out.clear();
  for (const char c : *cp850) out.push_back(c == '/' ? '\\' : c);
  return true;
}

}  // namespace pc::dos
