/*
 * Makes a uniquely named folder under the host's temporary directory, removes it on destruction,
 * and reads files whole for the tests.
 */
#include "support/scratch_folder.h"

#include <fstream>
#include <iterator>

#include <stdlib.h>

namespace testing_support {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "escrutinio-XXXXXX").string();
  // When mkdtemp fails, path stays empty, and the destructor then removes nothing.
  if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string ShellQuoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace testing_support
