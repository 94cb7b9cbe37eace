/*
 * Makes a uniquely named temporary folder and deletes it at the end, ignoring errors; path stays
 * empty if mkdtemp fails.
 */
#include "support/scratch_folder.h"

#include <stdlib.h>

namespace testing_support {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "escrutinio-XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

}  // namespace testing_support
