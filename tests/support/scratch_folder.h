#pragma once
// A fresh folder on the host for one test, removed with everything in it at the end.
#include <filesystem>
#include <string>

namespace testing_support {

struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path path;
};

// A file's whole content, as bytes ("" where it cannot be read).
std::string FileText(const std::filesystem::path& file);
// A path quoted for the shell of a test's command line.
std::string ShellQuoted(const std::filesystem::path& path);

}  // namespace testing_support
