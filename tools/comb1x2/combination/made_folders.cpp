#include "comb1x2/combination/made_folders.h"

#include <unistd.h>

namespace comb1x2 {
namespace fs = std::filesystem;

MadeFolders::MadeFolders(const fs::path& folder, std::error_code& error) {
  fs::path missing = folder.lexically_normal();
  if (missing.filename().empty()) missing = missing.parent_path();  // a trailing separator
  std::vector<fs::path> absent;
  std::error_code ignored;
  while (!missing.empty() && !fs::exists(fs::symlink_status(missing, ignored))) {
    absent.push_back(missing);
    if (missing == missing.parent_path()) break;
    missing = missing.parent_path();
  }
  fs::create_directories(folder, error);
  made_ = absent;
  if (error) RemoveEmpty();
}

void MadeFolders::RemoveEmpty() {
  // rmdir takes only an empty folder: one that another program has filled meanwhile stays.
  for (const fs::path& path : made_) ::rmdir(path.c_str());
  made_.clear();
}

}  // namespace comb1x2
