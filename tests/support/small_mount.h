#pragma once
// A small writable file system of the host for a test: a tmpfs of a few hundred KB mounted on a
// folder in the test process's own mount namespace (nothing outside the process sees it), so
// that a test can fill a disk for real. Where the machine does not allow it, `mounted()` is
// false and the test skips.
#include <filesystem>
#include <string>

namespace testing_support {

class SmallMount {
 public:
  SmallMount(const std::filesystem::path& folder, const std::string& size);  // size: "600k"
  ~SmallMount();
  SmallMount(const SmallMount&) = delete;
  SmallMount& operator=(const SmallMount&) = delete;

  bool mounted() const { return mounted_; }
  // Writes a filler file until the file system has no room left, as `dd` does.
  void Fill() const;

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

}  // namespace testing_support
