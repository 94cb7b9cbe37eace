/*
 * Simulates the BIOS sector read: it checks the drive, the medium and the position, then fills the
 * buffer with zeros or returns a failure status. The drive table kept by the DOS side decides
 * which drives exist. A counter records the calls.
 */
#include "pc/disk_bios.h"

#include <vector>

#include "pc/drives.h"

namespace pc::bios {
namespace {

constexpr uint8_t kDisketteCylinders = 80;
constexpr uint8_t kDisketteHeads = 2;
constexpr uint8_t kDisketteSectorsPerTrack = 18;
constexpr uint8_t kDisketteDrives = 4;

int read_calls = 0;

DiskReply Failure(uint8_t status) { return {true, status, 0}; }

bool InDisketteGeometry(uint8_t cylinder, uint8_t head, uint8_t sector, uint8_t count) {
  // A read must end on the track it starts on: sector 10 with count 9 ends at 18 and fits, count
  // 10 ends at 19 and fails. The sum is done in int, so it cannot wrap at 256.
  return cylinder < kDisketteCylinders && head < kDisketteHeads && sector >= 1 &&
         sector + count - 1 <= kDisketteSectorsPerTrack;
}

}  // namespace

DiskReply ReadSectors(uint8_t bios_drive, uint8_t cylinder, uint8_t head, uint8_t sector,
                      uint8_t count, FarPtr buffer) {
  // Counted before any check, so failed reads are included.
  ++read_calls;
  if (count == 0) return Failure(kDiskBadCommand);
  const bool fixed = (bios_drive & kFixedDiskFlag) != 0;
  const uint8_t index = bios_drive & static_cast<uint8_t>(~kFixedDiskFlag);
  if (!fixed) {
    if (index >= kDisketteDrives || !dos::IsDiskette(index)) return Failure(kDiskTimeOut);
    const dos::Drive* d = dos::FindDrive(index);
    if (d->medium == dos::Medium::kDoorOpen) return Failure(kDiskTimeOut);
    if (d->medium == dos::Medium::kUnformatted) return Failure(kDiskSectorNotFound);
    if (!InDisketteGeometry(cylinder, head, sector, count)) return Failure(kDiskSectorNotFound);
  } else {
    // BIOS numbers fixed disks from 80h, while the drive table continues from C:, so 81h has index
    // 1 and means the drive after C:.
    const auto number = static_cast<uint8_t>(dos::kDriveC + index);
    const dos::Drive* d = dos::FindDrive(number);
    if (!d || d->kind != dos::DriveKind::kFixed) return Failure(kDiskTimeOut);
    // Sectors count from 1 here too, but cylinder, head and upper sector limits are not checked
    // for a fixed disk.
    if (sector == 0) return Failure(kDiskSectorNotFound);
  }
  // What the sectors hold is of no interest to the program: they read as zeros.
  const std::vector<uint8_t> zeros(static_cast<size_t>(count) * kSectorBytes, 0);
  CopyToPc(buffer, zeros);
  return {false, kDiskOk, count};
}

int DiskReadCalls() { return read_calls; }
void ResetDiskBios() { read_calls = 0; }

}  // namespace pc::bios
