#pragma once
// The DOS file and disk functions: current drive (19h), free space (36h), the handle functions
// (3Ch-42h) and rename (56h), over the drive table and a handle table of 20.
//
// Paths are CP850 bytes in DOS form; buffers are in the PC's memory. Host errors become DOS
// error codes. A write of any kind on a write-protected medium (a protected diskette, a
// read-only host file system) raises the critical error with the write-protect code and then
// fails with access denied, whatever the handler answers; a diskette that does not read raises
// the critical error too. The read-only attribute is the host file's missing owner-write bit.
#include <cstdint>
#include <string_view>

#include "pc/dos_errors.h"
#include "pc/memory.h"

namespace pc::dos {

inline constexpr uint16_t kHandleCount = 20;
inline constexpr uint16_t kFirstFileHandle = 5;  // 0-4: the predefined devices

enum AccessMode : uint8_t { kReadOnly = 0, kWriteOnly = 1, kReadWrite = 2 };
enum SeekOrigin : uint8_t { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };
inline constexpr uint16_t kAttributeReadOnly = 0x01;

uint8_t CurrentDrive();  // 19h: 0 = A:

// 36h: AX sectors per cluster (0xFFFF for a drive DOS does not know), BX free clusters, CX bytes
// per sector, DX clusters in all. Every value fits 16 bits: on a large volume the clusters are
// 32 KB and their counts stop at 65,535, so a big disk reads as nearly 2 GB free, never as 0.
struct FreeSpaceReply {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
inline constexpr uint16_t kInvalidDriveAnswer = 0xFFFF;
FreeSpaceReply DiskFreeSpace(uint8_t drive_plus_one);  // 0 = the current drive, 1 = A:

DosReply CreateHandle(std::string_view path, uint16_t attribute);     // 3Ch: the handle
DosReply OpenHandle(std::string_view path, uint8_t access);           // 3Dh: the handle
DosReply CloseHandle(uint16_t handle);                                // 3Eh
DosReply ReadHandle(uint16_t handle, FarPtr buffer, uint16_t count);  // 3Fh: bytes read
// 40h: bytes written, fewer than asked when the disk is full; a count of 0 cuts the file at
// the current position.
DosReply WriteHandle(uint16_t handle, FarPtr buffer, uint16_t count);
DosReply DeletePath(std::string_view path);  // 41h

struct SeekReply {
  bool carry = false;
  uint16_t error = 0;
  uint32_t position = 0;  // DX:AX
  constexpr bool ok() const { return !carry; }
};
// 42h. The offset is CX:DX: unsigned from the start, signed from the current position or the end.
SeekReply SeekHandle(uint16_t handle, uint8_t origin, int32_t offset);

// 56h: on this PC a file of the new name is replaced in the same step, as the host's rename
// does; both names must be on the same drive.
DosReply RenamePath(std::string_view old_path, std::string_view new_path);

// Every file closed, the devices in handles 0-4.
void ResetFiles();
// For tests: handles open on files.
int OpenFileHandles();

}  // namespace pc::dos
