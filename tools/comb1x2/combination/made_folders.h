#pragma once
// The folders a build made for itself on the way to its folder. A build that puts no combination
// in place takes them away again (only where they are still empty), so that a folder that was
// not there before is not there after an interrupted or refused build either.
#include <filesystem>
#include <system_error>
#include <vector>

namespace comb1x2 {

class MadeFolders {
 public:
  // Makes the folder and the folders above it that are missing; `error` says why it could not.
  MadeFolders(const std::filesystem::path& folder, std::error_code& error);
  ~MadeFolders() { RemoveEmpty(); }
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;

  // The build put its combination in place: what it made stays.
  void Keep() { made_.clear(); }
  // What it made and is still empty is removed, deepest first. Also before an end by a signal,
  // which runs no destructor.
  void RemoveEmpty();

 private:
  std::vector<std::filesystem::path> made_;  // deepest first
};

}  // namespace comb1x2
