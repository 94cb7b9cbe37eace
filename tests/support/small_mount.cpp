/*
 * Mounts a tmpfs of limited size for a test and can fill it to the last byte; any step that fails
 * leaves mounted_ false.
 */
#include "support/small_mount.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <vector>

namespace testing_support {

SmallMount::SmallMount(const std::filesystem::path& folder, const std::string& size)
    : folder_(folder) {
  std::filesystem::create_directories(folder_);
  if (unshare(CLONE_NEWNS) != 0) return;
  // Marks every mount private, so that the tmpfs does not propagate out of the new namespace to
  // the host.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
  const std::string options = "size=" + size;
  mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallMount::~SmallMount() {
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

void SmallMount::Fill() const {
  const std::string filler = (folder_ / "relleno").string();
  const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'r');
  // Whole blocks go first for speed, until a write fails or writes nothing.
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // The last bytes of a block that did not fit.
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

}  // namespace testing_support
