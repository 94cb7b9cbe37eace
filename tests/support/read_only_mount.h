#pragma once
// A read-only file system of the host for a test: a small tmpfs mounted on a folder in the test
// process's own mount namespace (nothing outside the process sees it), filled, then made
// read-only. Where the machine does not allow that, `mounted()` is false and the test skips.
#include <filesystem>
#include <map>
#include <string>

namespace testing_support {

class ReadOnlyMount {
 public:
  // The files (name under the folder, contents) it holds once read-only.
  ReadOnlyMount(const std::filesystem::path& folder,
                const std::map<std::string, std::string>& files);
  ~ReadOnlyMount();
  ReadOnlyMount(const ReadOnlyMount&) = delete;
  ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

  bool mounted() const { return read_only_; }

 private:
  std::filesystem::path folder_;
  bool attached_ = false;
  bool read_only_ = false;
};

}  // namespace testing_support
