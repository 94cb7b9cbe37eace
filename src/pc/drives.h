#pragma once
// The drive table of the PC's DOS: which drive letters exist, which host folder each one's root
// stands for, its current directory, and the state of the diskette in a diskette drive.
//
// A front end fills the table at power-on (the host: C: shows the installation folder, D: the
// host's '/'; the simulated PC: temporary folders) and may change a drive's state later, as a
// user changing diskettes would.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pc::dos {

inline constexpr uint8_t kDriveCount = 26;
inline constexpr uint8_t kDriveA = 0;
inline constexpr uint8_t kDriveB = 1;
inline constexpr uint8_t kDriveC = 2;
inline constexpr uint8_t kDriveD = 3;

enum class DriveKind : uint8_t { kDiskette, kFixed };

// What the diskette in a drive does when the BIOS or DOS reads it.
enum class Medium : uint8_t {
  kReady,        // a formatted diskette with the door closed
  kDoorOpen,     // nothing answers: the BIOS times out (status 0x80)
  kUnformatted,  // the drive answers, every sector read fails
};

// A host folder that a drive's root shows under a name of its own: the installation folder is
// C:\ESCRUTIN whatever its host path is.
struct RootFolder {
  std::string name;         // CP850, upper case: "ESCRUTIN"
  std::string host_folder;  // absolute host folder
};

struct DriveSetup {
  uint8_t number = kDriveC;  // 0 = A:
  DriveKind kind = DriveKind::kFixed;
  std::string host_root;          // absolute host folder the drive's root stands for
  std::string current_directory;  // DOS form without the drive, CP850: "" (the root) or "\PENA"
  // When set, the root holds these folders and nothing else (host_root is then unused): nothing
  // can be made or removed in it, and ".." never leads from them into the host.
  std::vector<RootFolder> root_folders = {};
};

struct Drive {
  bool present = false;
  DriveKind kind = DriveKind::kFixed;
  std::string host_root;
  std::string current_directory;
  std::vector<RootFolder> root_folders;
  Medium medium = Medium::kReady;
  bool write_protected = false;
  // When set, the drive holds this many bytes and its free space is what its files leave of it,
  // counted in clusters (a simulated diskette). Otherwise the host's file system says.
  std::optional<uint64_t> capacity;
};

// The table from the setups, every other drive absent; the current drive is taken as given
// (even when absent, as DOS keeps whatever it was told). Writes the diskette bits of the
// equipment word to match.
void ResetDrives(std::span<const DriveSetup> drives, uint8_t current_drive);

// Counts the changes of what a DOS path stands for on the host (the drives present, their roots
// and current directories, the current drive): a translation kept from before holds while the
// count is the same.
uint64_t DriveMappingGeneration();

// The drive, or nullptr when DOS does not know the letter.
const Drive* FindDrive(uint8_t number);
uint8_t CurrentDriveNumber();
bool IsDiskette(uint8_t number);

// Changes a front end or a test makes to a drive that exists; absent drives are left alone.
void SetMedium(uint8_t number, Medium medium);
void SetWriteProtected(uint8_t number, bool is_protected);
void SetCapacity(uint8_t number, std::optional<uint64_t> bytes);
// The drive's space counted from its files from now on, with this many bytes free (whole
// clusters) beside what its files already take.
void SetFreeBytes(uint8_t number, uint64_t free_bytes);
// The drive disappears from DOS (and, for a diskette drive, from the equipment word).
void RemoveDrive(uint8_t number);

// The host folder whose file system holds the drive's files: its root, or for a root of named
// folders the first of them.
std::string SpaceFolderOf(const Drive& drive);

// The space of a drive as its file system has it, in bytes.
struct DriveSpace {
  uint64_t free_bytes = 0;
  uint64_t total_bytes = 0;
  uint32_t cluster_bytes = 512;
  bool counted = false;  // free space counted from the files (capacity set), not the host's
};
DriveSpace SpaceOf(uint8_t number);
// What DOS writes changes the space: the next SpaceOf measures it again. (A host file system's
// space is otherwise measured at most every kSpaceMeasureMilliseconds, since every file operation
// validates its drive with the free-space function.)
void SpaceChanged();
inline constexpr int kSpaceMeasureMilliseconds = 200;

// The cluster a drive of this size uses: 512-byte sectors, as many per cluster as keep the count
// of clusters within 16 bits, at most 64 (32 KB), as DOS formats its volumes.
uint32_t ClusterBytesFor(uint64_t total_bytes);

// Bytes a file of this size takes on the drive: whole clusters.
uint64_t ClustersBytes(uint64_t size, uint32_t cluster_bytes);

}  // namespace pc::dos
