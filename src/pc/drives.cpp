/*
 * Keeps the table of drives by number and answers how much space each one has. ResetDrives fills
 * the table; FindDrive and the setters then share one check that the number is in range and the
 * drive present. SpaceOf counts the files of a drive with a set capacity and otherwise asks the
 * host, reusing that answer briefly unless SpaceChanged drops it.
 */
#include "pc/drives.h"

#include <sys/statvfs.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "pc/bios_data.h"
#include "pc/memory.h"

namespace pc::dos {
namespace {

constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kMostSectorsPerCluster = 64;
constexpr uint16_t kEquipmentDiskettesPresent = 0x0001;
constexpr uint16_t kEquipmentDisketteCountMask = 0x00C0;  // bits 6-7: drives - 1
constexpr int kEquipmentDisketteCountShift = 6;

std::array<Drive, kDriveCount> drives;
uint8_t current_drive = kDriveC;
uint64_t mapping_generation = 0;

// The last measure of each drive's host file system, and whether DOS has written since.
struct MeasuredSpace {
  bool valid = false;
  int64_t when_ms = 0;
  DriveSpace space{};
};
std::array<MeasuredSpace, kDriveCount> measured;

// Milliseconds of the coarse monotonic clock: a program validates its drive before every file
// call, and the age of a measure wants no finer clock than the kernel's tick.
int64_t CoarseMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

Drive* Mutable(uint8_t number) {
  if (number >= kDriveCount || !drives[number].present) return nullptr;
  return &drives[number];
}

// The equipment word tells how many diskette drives the machine has.
void WriteDisketteEquipment() {
  int count = 0;
  // Only A: to D: are looked at: the two-bit field holds the count less one, so four drives is the
  // most it can tell.
  for (uint8_t n = 0; n < 4; ++n)
    if (drives[n].present && drives[n].kind == DriveKind::kDiskette) ++count;
  uint16_t word = PeekWord(kEquipmentWord);
  word &= static_cast<uint16_t>(~(kEquipmentDiskettesPresent | kEquipmentDisketteCountMask));
  // Two diskette drives give 0x0001 | (1 << 6) = 0x0041; with none, both fields stay cleared,
  // since count - 1 would be negative.
  if (count > 0)
    word |= static_cast<uint16_t>(kEquipmentDiskettesPresent |
                                  ((count - 1) << kEquipmentDisketteCountShift));
  PokeWord(kEquipmentWord, word);
}

// Bytes the regular files under the folder take, in whole clusters.
uint64_t UsedBytes(const std::string& folder, uint32_t cluster_bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  uint64_t used = 0;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code size_ec;
    if (!it->is_regular_file(size_ec)) continue;
    const uint64_t size = it->file_size(size_ec);
    if (!size_ec) used += ClustersBytes(size, cluster_bytes);
  }
  return used;
}

DriveSpace CountedSpace(const Drive& d) {
  DriveSpace space;
  space.counted = true;
  space.total_bytes = *d.capacity;
  space.cluster_bytes = ClusterBytesFor(space.total_bytes);
  const uint64_t used = UsedBytes(SpaceFolderOf(d), space.cluster_bytes);
  // Files may already take more than the capacity; the test keeps the unsigned subtraction from
  // wrapping to a huge number.
  space.free_bytes = used >= space.total_bytes ? 0 : space.total_bytes - used;
  space.free_bytes -= space.free_bytes % space.cluster_bytes;
  return space;
}

DriveSpace HostSpace(const Drive& d) {
  DriveSpace space;
  std::string folder = SpaceFolderOf(d);
  // The current directory may lie on another mounted file system than the root, so that folder is
  // asked first: \PENA under /c becomes /c/PENA.
  if (d.root_folders.empty())
    for (const char c : d.current_directory) folder.push_back(c == '\\' ? '/' : c);
  struct statvfs fs {};
  if (statvfs(folder.c_str(), &fs) != 0 && statvfs(SpaceFolderOf(d).c_str(), &fs) != 0)
    return space;
  space.total_bytes = static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize;
  space.free_bytes = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  space.cluster_bytes = ClusterBytesFor(space.total_bytes);
  return space;
}

}  // namespace

void ResetDrives(std::span<const DriveSetup> setups, uint8_t current) {
  drives = {};
  ++mapping_generation;
  // Measures are kept by drive number, so one taken under the old table would otherwise be given
  // for the new drive.
  SpaceChanged();
  for (const DriveSetup& s : setups) {
    if (s.number >= kDriveCount) continue;
    Drive& d = drives[s.number];
    d.present = true;
    d.kind = s.kind;
    d.host_root = s.host_root;
    d.current_directory = s.current_directory;
    d.root_folders = s.root_folders;
  }
  current_drive = current;
  WriteDisketteEquipment();
}

uint64_t DriveMappingGeneration() { return mapping_generation; }

const Drive* FindDrive(uint8_t number) { return Mutable(number); }
uint8_t CurrentDriveNumber() { return current_drive; }

bool IsDiskette(uint8_t number) {
  const Drive* d = FindDrive(number);
  return d && d->kind == DriveKind::kDiskette;
}

void SetMedium(uint8_t number, Medium medium) {
  if (Drive* d = Mutable(number)) d->medium = medium;
}

void SetWriteProtected(uint8_t number, bool is_protected) {
  if (Drive* d = Mutable(number)) d->write_protected = is_protected;
}

void SetCapacity(uint8_t number, std::optional<uint64_t> bytes) {
  if (Drive* d = Mutable(number)) d->capacity = bytes;
}

void SetFreeBytes(uint8_t number, uint64_t free_bytes) {
  Drive* d = Mutable(number);
  if (!d) return;
  const std::string folder = SpaceFolderOf(*d);
  // The cluster size depends on the total and the total on the cluster size, so a first total in
  // 512-byte sectors picks the cluster. One file of 700 bytes with 10000 wanted free: 1024 + 10000
  // gives 512-byte clusters, and the capacity becomes 1024 + 9728 = 10752.
  const uint64_t rough_total = UsedBytes(folder, kSectorBytes) + free_bytes;
  const uint32_t cluster = ClusterBytesFor(rough_total);
  d->capacity = UsedBytes(folder, cluster) + free_bytes / cluster * cluster;
}

void RemoveDrive(uint8_t number) {
  if (Drive* d = Mutable(number)) {
    *d = Drive{};
    ++mapping_generation;
    WriteDisketteEquipment();
  }
}

std::string SpaceFolderOf(const Drive& drive) {
  if (!drive.root_folders.empty()) return drive.root_folders.front().host_folder;
  return drive.host_root;
}

DriveSpace SpaceOf(uint8_t number) {
  const Drive* d = FindDrive(number);
  if (!d) return {};
  // A counted drive is never cached: its files are walked on every call.
  if (d->capacity) return CountedSpace(*d);
  MeasuredSpace& m = measured[number];
  const int64_t now = CoarseMilliseconds();
  // A measure taken at 1000 ms still serves at 1200 and is taken anew at 1201.
  if (!m.valid || now - m.when_ms > kSpaceMeasureMilliseconds) m = {true, now, HostSpace(*d)};
  return m.space;
}

void SpaceChanged() {
  for (MeasuredSpace& m : measured) m.valid = false;
}

uint32_t ClusterBytesFor(uint64_t total_bytes) {
  uint32_t sectors = 1;
  // For 512 MB, 16 sectors still give 65536 clusters, one too many, so 32 sectors (16 KB) are
  // used. At 64 sectors the doubling stops whatever the count.
  while (sectors < kMostSectorsPerCluster && total_bytes / (sectors * kSectorBytes) > 0xFFFF)
    sectors *= 2;
  return sectors * kSectorBytes;
}

uint64_t ClustersBytes(uint64_t size, uint32_t cluster_bytes) {
  return (size + cluster_bytes - 1) / cluster_bytes * cluster_bytes;
}

}  // namespace pc::dos
