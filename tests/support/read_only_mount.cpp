/*
 * Mounts a small tmpfs in a mount namespace of its own, fills it and only then makes it read-only,
 * stopping at the first step the host refuses.
 */
#include "support/read_only_mount.h"

#include <sched.h>
#include <sys/mount.h>

#include <fstream>

namespace testing_support {

ReadOnlyMount::ReadOnlyMount(const std::filesystem::path& folder,
                             const std::map<std::string, std::string>& files)
    : folder_(folder) {
  std::filesystem::create_directories(folder_);
  if (unshare(CLONE_NEWNS) != 0) return;
  // Without private propagation, the mount below could spread to the parent namespace through
  // shared mounts.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
  if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") != 0) return;
  attached_ = true;
  for (const auto& [name, contents] : files)
    std::ofstream(folder_ / name, std::ios::binary) << contents;
  read_only_ = mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

ReadOnlyMount::~ReadOnlyMount() {
  if (attached_) umount(folder_.c_str());
}

}  // namespace testing_support
