#include "pc/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "pc/critical_error.h"
#include "pc/dos_call.h"
#include "pc/drives.h"
#include "pc/front_end.h"
#include "pc/path_translation.h"
#include "pc/posix/unique_fd.h"

namespace pc::dos {
namespace {

using posix::UniqueFd;

constexpr uint32_t kSectorBytes = 512;
constexpr uint16_t kMostClusters = 0xFFFF;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kAllWriteBits = 0222;
// A name that cannot name a file means, where a file is to be made, that its path is wrong.
constexpr uint16_t kMisnamedPath = kPathNotFound;

enum class Slot : uint8_t { kFree, kDevice, kFile };

struct HandleEntry {
  Slot slot = Slot::kFree;
  UniqueFd fd;
  uint8_t drive = 0;
  uint8_t access = kReadWrite;
  // Opened for writing on a write-protected medium: DOS lets the open pass, the writes fail.
  bool on_protected_medium = false;
  // DOS's file pointer, kept here: reads and writes go to it (pread, pwrite), and a seek asks
  // the host nothing.
  uint64_t position = 0;
  // The file's size when it was opened, as this handle's own writes change it: a seek from
  // the end needs nothing more.
  uint64_t size = 0;
  // Something was written through the handle: its close syncs the file.
  bool written = false;
};

std::array<HandleEntry, kHandleCount> InitialHandles() {
  std::array<HandleEntry, kHandleCount> table{};
  for (uint16_t h = 0; h < kFirstFileHandle; ++h) table[h].slot = Slot::kDevice;
  return table;
}

std::array<HandleEntry, kHandleCount> handles = InitialHandles();

// The spelling of the path an open tries first: its string's room serves every open.
HostPath open_spelling;

HandleEntry* EntryOf(uint16_t handle) {
  if (handle >= kHandleCount || handles[handle].slot == Slot::kFree) return nullptr;
  return &handles[handle];
}

std::optional<uint16_t> FreeHandle() {
  for (uint16_t h = kFirstFileHandle; h < kHandleCount; ++h)
    if (handles[h].slot == Slot::kFree) return h;
  return std::nullopt;
}

uint16_t ErrorOfErrno(int error, bool creating = false) {
  switch (error) {
    case ENOENT: return creating ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
    case ENOTEMPTY:
    case ENOSPC: return kAccessDenied;
    case EXDEV: return kNotSameDevice;
    case EBADF: return kInvalidHandle;
    default: return kGeneralFailure;
  }
}

bool IsReadOnlyAttribute(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// A diskette that does not read: DOS asks the critical-error handler, then the call fails.
uint16_t MediumTrouble(uint8_t drive, bool writing, DiskArea area) {
  const Drive* d = FindDrive(drive);
  if (!d || d->medium == Medium::kReady) return 0;
  const bool door_open = d->medium == Medium::kDoorOpen;
  RaiseCriticalError(drive, door_open ? kCriticalDriveNotReady : kCriticalSectorNotFound, writing,
                     area);
  return door_open ? kDriveNotReady : kGeneralFailure;
}

// Whatever the handler answers, a write on a protected medium fails: an ignore of a directory
// write cannot make the file exist.
DosReply WriteProtectFailure(uint8_t drive, DiskArea area) {
  RaiseCriticalError(drive, kCriticalWriteProtect, true, area);
  return DosReply::Error(kAccessDenied);
}

bool IsWriteProtected(uint8_t drive) {
  const Drive* d = FindDrive(drive);
  return d && d->write_protected;
}

// On a drive whose space is counted from its files, a write that would need more clusters than
// are free is cut where the free clusters end, as DOS fills a full disk.
uint16_t RoomFor(const HandleEntry& h, uint16_t count) {
  const DriveSpace space = SpaceOf(h.drive);
  if (!space.counted) return count;
  struct stat st {};
  if (fstat(h.fd.get(), &st) != 0) return count;
  const uint64_t end = h.position + count;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (end <= size) return count;
  const uint64_t allowed_end = ClustersBytes(size, space.cluster_bytes) + space.free_bytes;
  if (end <= allowed_end) return count;
  return h.position >= allowed_end ? 0 : static_cast<uint16_t>(allowed_end - h.position);
}

DosReply TakeHandle(uint16_t handle, UniqueFd fd, uint8_t drive, uint8_t access, bool on_protected,
                    uint64_t size, bool written = false) {
  handles[handle] = {Slot::kFile, std::move(fd), drive, access, on_protected, 0, size, written};
  return DosReply::Value(handle);
}

int OpenFlags(uint8_t access) {
  switch (access) {
    case kReadOnly: return O_RDONLY;
    case kWriteOnly: return O_WRONLY;
    default: return O_RDWR;
  }
}

UniqueFd OpenHost(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

bool StatPath(const std::string& path, struct stat& st) { return stat(path.c_str(), &st) == 0; }

// The name given a new file of its own: what stood there is removed first.
UniqueFd ReplaceWithNewFile(const std::string& path) {
  if (unlink(path.c_str()) != 0) return UniqueFd();
  return OpenHost(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, kNewFileMode);
}

// A file made or emptied for writing, never through a link: a symbolic link at the name, or a
// file that has other names (a hard link), is removed and a new file made in its place, as DOS
// replaces a directory entry, so a file outside is never written. Only what is a regular file
// once open is emptied.
UniqueFd CreateHostFile(const std::string& path) {
  UniqueFd fd = OpenHost(path, O_RDWR | O_CREAT | O_NOFOLLOW, kNewFileMode);
  if (!fd.valid() && errno == ELOOP) fd = ReplaceWithNewFile(path);
  if (!fd.valid()) return fd;
  struct stat st {};
  if (fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
    fd.Reset();
    fd = ReplaceWithNewFile(path);
    if (!fd.valid()) return fd;
  }
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd.get(), 0) != 0) {
    const int error = S_ISREG(st.st_mode) ? errno : EISDIR;
    fd.Reset();
    errno = error;
  }
  return fd;
}

// The host refuses to write what the user may read: as on a write-protected disk.
bool IsWriteRefused(int error) { return error == EROFS || error == EACCES; }

// A sync the front end does (the host) or skips (the simulated PC); false when the file system
// says the data may not be on the disk. A file system that cannot sync has nothing to say.
bool Synced(int fd) {
  if (TheFrontEnd().SyncToDisk(fd)) return true;
  return errno == EINVAL || errno == EROFS;
}

// After a rename the folder that holds the new name is synced, so that a power loss cannot
// bring the old entry back.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const UniqueFd fd = OpenHost(folder, O_RDONLY | O_DIRECTORY);
  if (fd.valid()) Synced(fd.get());
}

// The host open for the DOS access mode. On a write-protected medium, and where the user may
// read the file but not write it, the file opens for reading and its writes fail.
UniqueFd OpenForAccess(const std::string& path, uint8_t drive, uint8_t mode, bool& on_protected) {
  const bool writes = mode != kReadOnly;
  on_protected = writes && IsWriteProtected(drive);
  UniqueFd fd = OpenHost(path, on_protected ? O_RDONLY : OpenFlags(mode));
  if (!fd.valid() && writes && IsWriteRefused(errno)) {
    fd = OpenHost(path, O_RDONLY);
    on_protected = true;
  }
  return fd;
}

// An open that the host already did: checked as DOS checks an existing file.
DosReply TakeOpenedFile(UniqueFd fd, uint8_t drive, uint8_t mode, bool on_protected,
                        std::string_view path) {
  const auto handle = FreeHandle();
  uint16_t error = kTooManyOpenFiles;
  if (handle) error = MediumTrouble(drive, false, DiskArea::kDirectory);
  struct stat st {};
  if (error == 0 && (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) error = kAccessDenied;
  if (error == 0 && mode != kReadOnly && IsReadOnlyAttribute(st)) error = kAccessDenied;
  if (error != 0) return DosReply::Error(error);
  NameHandle(*handle, path);
  return TakeHandle(*handle, std::move(fd), drive, mode, on_protected,
                    static_cast<uint64_t>(st.st_size));
}

// The open that searches the folders for the names, for what the exact spelling did not find.
DosReply OpenBySearch(std::string_view path, uint8_t mode) {
  const HostPath host = ToHostPath(path);
  if (host.error) return DosReply::Error(host.error);
  const auto handle = FreeHandle();
  if (!handle) return DosReply::Error(kTooManyOpenFiles);
  if (const uint16_t e = MediumTrouble(host.drive, false, DiskArea::kDirectory))
    return DosReply::Error(e);
  struct stat st {};
  if (!StatPath(host.path, st)) return DosReply::Error(ErrorOfErrno(errno));
  if (!S_ISREG(st.st_mode)) return DosReply::Error(kAccessDenied);
  if (mode != kReadOnly && IsReadOnlyAttribute(st)) return DosReply::Error(kAccessDenied);
  bool on_protected = false;
  UniqueFd fd = OpenForAccess(host.path, host.drive, mode, on_protected);
  if (!fd.valid()) return DosReply::Error(ErrorOfErrno(errno));
  return TakeOpenedFile(std::move(fd), host.drive, mode, on_protected, path);
}

// A path that a create, delete or rename changes: nothing changes in C:'s closed root, and a
// new name whose folder is missing is a misnamed path, as DOS says.
enum class PathRole { kExisting, kNewName };
uint16_t ErrorOfPathToChange(const HostPath& path, PathRole role) {
  if (path.in_closed_root) return kAccessDenied;
  if (role == PathRole::kNewName && path.error == kFileNotFound) return kMisnamedPath;
  return path.error;
}

}  // namespace

uint8_t CurrentDrive() {
  EnterDos(0x19);
  return CurrentDriveNumber();
}

FreeSpaceReply DiskFreeSpace(uint8_t drive_plus_one) {
  const FreeSpaceReply invalid{kInvalidDriveAnswer, 0, 0, 0};
  if (EnterDos(0x36)) return invalid;
  const uint8_t drive =
      drive_plus_one == 0 ? CurrentDriveNumber() : static_cast<uint8_t>(drive_plus_one - 1);
  if (!FindDrive(drive)) return invalid;
  if (MediumTrouble(drive, false, DiskArea::kFat) != 0) return invalid;
  const DriveSpace space = SpaceOf(drive);
  const uint64_t cluster = space.cluster_bytes;
  FreeSpaceReply reply;
  reply.ax = static_cast<uint16_t>(cluster / kSectorBytes);
  reply.bx = static_cast<uint16_t>(std::min<uint64_t>(space.free_bytes / cluster, kMostClusters));
  reply.cx = static_cast<uint16_t>(kSectorBytes);
  reply.dx = static_cast<uint16_t>(std::min<uint64_t>(space.total_bytes / cluster, kMostClusters));
  return reply;
}

DosReply CreateHandle(std::string_view path, uint16_t attribute) {
  SpaceChanged();  // what it writes changes the free space
  if (auto injected = EnterDos(0x3C, path)) return DosReply::Error(*injected);
  constexpr uint16_t kVolumeOrDirectory = 0x18;
  if (attribute & kVolumeOrDirectory) return DosReply::Error(kAccessDenied);
  const HostPath host = ToHostPath(path);
  if (const uint16_t e = ErrorOfPathToChange(host, PathRole::kNewName)) return DosReply::Error(e);
  const auto handle = FreeHandle();
  if (!handle) return DosReply::Error(kTooManyOpenFiles);
  if (const uint16_t e = MediumTrouble(host.drive, true, DiskArea::kDirectory))
    return DosReply::Error(e);
  // A link at the name is no file of DOS's: the create replaces it.
  struct stat st {};
  if (lstat(host.path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) &&
      (!S_ISREG(st.st_mode) || IsReadOnlyAttribute(st)))
    return DosReply::Error(kAccessDenied);
  if (IsWriteProtected(host.drive)) return WriteProtectFailure(host.drive, DiskArea::kDirectory);
  UniqueFd fd = CreateHostFile(host.path);
  if (!fd.valid()) {
    if (IsWriteRefused(errno)) return WriteProtectFailure(host.drive, DiskArea::kDirectory);
    return DosReply::Error(ErrorOfErrno(errno, true));
  }
  if ((attribute & kAttributeReadOnly) && fstat(fd.get(), &st) == 0)
    fchmod(fd.get(), st.st_mode & ~kAllWriteBits);
  NameHandle(*handle, path);
  return TakeHandle(*handle, std::move(fd), host.drive, kReadWrite, false, 0, true);
}

DosReply OpenHandle(std::string_view path, uint8_t access) {
  if (auto injected = EnterDos(0x3D, path)) return DosReply::Error(*injected);
  constexpr uint8_t kAccessBits = 0x07;
  const uint8_t mode = access & kAccessBits;
  if (mode > kReadWrite) return DosReply::Error(kInvalidAccess);
  // The path as it is spelt, opened straight away, serves almost every open; whatever it does
  // not serve takes the search, which gives DOS's answer for it.
  HostPath& spelt = open_spelling;
  SpellHostPath(path, spelt);
  if (!spelt.error) {
    bool on_protected = false;
    UniqueFd fd = OpenForAccess(spelt.path, spelt.drive, mode, on_protected);
    if (fd.valid()) return TakeOpenedFile(std::move(fd), spelt.drive, mode, on_protected, path);
  }
  return OpenBySearch(path, mode);
}

DosReply CloseHandle(uint16_t handle) {
  // A close that fails gives the handle back all the same, as DOS does: it frees the handle
  // whatever the flush reports, so no program is left holding a handle it cannot close.
  const std::optional<uint16_t> injected = EnterDosOnHandle(0x3E, handle);
  HandleEntry* h = EntryOf(handle);
  if (!h) return DosReply::Error(injected.value_or(kInvalidHandle));
  // A file written through the handle is on the disk when the close returns.
  bool synced = true;
  if (h->slot == Slot::kFile) {
    if (h->written) synced = Synced(h->fd.get());
    *h = HandleEntry{};  // the descriptor closed with its entry
    ForgetHandle(handle);
  }
  if (injected) return DosReply::Error(*injected);
  return synced ? DosReply::Value(0) : DosReply::Error(kGeneralFailure);
}

DosReply ReadHandle(uint16_t handle, FarPtr buffer, uint16_t count) {
  if (auto injected = EnterDosOnHandle(0x3F, handle)) return DosReply::Error(*injected);
  HandleEntry* h = EntryOf(handle);
  if (!h) return DosReply::Error(kInvalidHandle);
  if (h->slot == Slot::kDevice) return DosReply::Value(0);
  if (h->access == kWriteOnly) return DosReply::Error(kAccessDenied);
  if (const uint16_t e = MediumTrouble(h->drive, false, DiskArea::kData)) return DosReply::Error(e);
  std::span<uint8_t> target = RamSpan(buffer, count);
  std::vector<uint8_t> bounce;
  if (target.size() != count) {
    bounce.resize(count);
    target = bounce;
  }
  size_t got = 0;
  while (got < count) {
    const size_t want = count - got;
    const ssize_t n =
        pread(h->fd.get(), target.data() + got, want, static_cast<off_t>(h->position + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DosReply::Error(ErrorOfErrno(errno));
    got += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < want) break;  // a regular file reads short only at its end
  }
  h->position += got;
  if (!bounce.empty()) CopyToPc(buffer, std::span<const uint8_t>(bounce.data(), got));
  return DosReply::Value(static_cast<uint16_t>(got));
}

DosReply WriteHandle(uint16_t handle, FarPtr buffer, uint16_t count) {
  SpaceChanged();  // what it writes changes the free space
  if (auto injected = EnterDosOnHandle(0x40, handle)) return DosReply::Error(*injected);
  HandleEntry* h = EntryOf(handle);
  if (!h) return DosReply::Error(kInvalidHandle);
  if (h->slot == Slot::kDevice) return DosReply::Value(count);
  if (h->access == kReadOnly) return DosReply::Error(kAccessDenied);
  if (h->on_protected_medium || IsWriteProtected(h->drive))
    return WriteProtectFailure(h->drive, DiskArea::kData);
  if (const uint16_t e = MediumTrouble(h->drive, true, DiskArea::kData)) return DosReply::Error(e);
  if (count == 0) {
    if (ftruncate(h->fd.get(), static_cast<off_t>(h->position)) != 0)
      return DosReply::Error(ErrorOfErrno(errno));
    h->size = h->position;
    h->written = true;
    return DosReply::Value(0);
  }
  const uint16_t room = RoomFor(*h, count);
  std::vector<uint8_t> bytes(room);
  CopyFromPc(bytes, buffer);
  size_t put = 0;
  while (put < room) {
    const ssize_t n =
        pwrite(h->fd.get(), bytes.data() + put, room - put, static_cast<off_t>(h->position + put));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && IsWriteRefused(errno)) return WriteProtectFailure(h->drive, DiskArea::kData);
    if (n < 0 && errno == ENOSPC) break;  // the disk is full: a short write, as DOS reports it
    if (n < 0) return DosReply::Error(ErrorOfErrno(errno));
    if (n == 0) break;
    put += static_cast<size_t>(n);
  }
  h->position += put;
  h->size = std::max(h->size, h->position);
  if (put > 0) h->written = true;
  return DosReply::Value(static_cast<uint16_t>(put));
}

DosReply DeletePath(std::string_view path) {
  SpaceChanged();  // what it writes changes the free space
  if (auto injected = EnterDos(0x41, path)) return DosReply::Error(*injected);
  const HostPath host = ToHostPath(path);
  if (const uint16_t e = ErrorOfPathToChange(host, PathRole::kExisting)) return DosReply::Error(e);
  if (const uint16_t e = MediumTrouble(host.drive, true, DiskArea::kDirectory))
    return DosReply::Error(e);
  struct stat st {};
  if (!StatPath(host.path, st)) return DosReply::Error(ErrorOfErrno(errno));
  if (!S_ISREG(st.st_mode) || IsReadOnlyAttribute(st)) return DosReply::Error(kAccessDenied);
  if (IsWriteProtected(host.drive)) return WriteProtectFailure(host.drive, DiskArea::kDirectory);
  if (unlink(host.path.c_str()) != 0) {
    if (IsWriteRefused(errno)) return WriteProtectFailure(host.drive, DiskArea::kDirectory);
    return DosReply::Error(ErrorOfErrno(errno));
  }
  return DosReply::Value(0);
}

SeekReply SeekHandle(uint16_t handle, uint8_t origin, int32_t offset) {
  if (auto injected = EnterDosOnHandle(0x42, handle)) return {true, *injected, 0};
  HandleEntry* h = EntryOf(handle);
  if (!h) return {true, kInvalidHandle, 0};
  if (h->slot == Slot::kDevice) return {false, 0, 0};
  if (origin > kFromEnd) return {true, kInvalidFunction, 0};
  // From the start, CX:DX counts up to 4 GB; from elsewhere it may go back.
  const int64_t distance =
      origin == kFromStart ? int64_t{static_cast<uint32_t>(offset)} : int64_t{offset};
  const uint64_t base = origin == kFromStart ? 0 : origin == kFromCurrent ? h->position : h->size;
  const int64_t at = static_cast<int64_t>(base) + distance;
  if (at < 0 || static_cast<uint64_t>(at) > 0xFFFFFFFFu) return {true, kInvalidFunction, 0};
  h->position = static_cast<uint64_t>(at);
  return {false, 0, static_cast<uint32_t>(at)};
}

DosReply RenamePath(std::string_view old_path, std::string_view new_path) {
  SpaceChanged();  // what it writes changes the free space
  if (auto injected = EnterDos(0x56, old_path)) return DosReply::Error(*injected);
  const HostPath from = ToHostPath(old_path);
  if (const uint16_t e = ErrorOfPathToChange(from, PathRole::kExisting)) return DosReply::Error(e);
  const HostPath to = ToHostPath(new_path);
  if (const uint16_t e = ErrorOfPathToChange(to, PathRole::kNewName)) return DosReply::Error(e);
  if (from.drive != to.drive) return DosReply::Error(kNotSameDevice);
  if (const uint16_t e = MediumTrouble(from.drive, true, DiskArea::kDirectory))
    return DosReply::Error(e);
  struct stat source {};
  struct stat target {};
  if (!StatPath(from.path, source)) return DosReply::Error(ErrorOfErrno(errno));
  if (StatPath(to.path, target)) {
    const bool same = source.st_dev == target.st_dev && source.st_ino == target.st_ino;
    if (!same &&
        (!S_ISREG(target.st_mode) || !S_ISREG(source.st_mode) || IsReadOnlyAttribute(target)))
      return DosReply::Error(kAccessDenied);
  }
  if (IsWriteProtected(from.drive)) return WriteProtectFailure(from.drive, DiskArea::kDirectory);
  if (rename(from.path.c_str(), to.path.c_str()) != 0) {
    if (IsWriteRefused(errno)) return WriteProtectFailure(from.drive, DiskArea::kDirectory);
    return DosReply::Error(ErrorOfErrno(errno));
  }
  SyncFolderOf(to.path);
  return DosReply::Value(0);
}

void ResetFiles() {
  handles = InitialHandles();  // every file's descriptor closed with its entry
  open_spelling = HostPath{};
  ForgetEveryHandle();
}

int OpenFileHandles() {
  return static_cast<int>(std::count_if(
      handles.begin(), handles.end(), [](const HandleEntry& h) { return h.slot == Slot::kFile; }));
}

}  // namespace pc::dos
