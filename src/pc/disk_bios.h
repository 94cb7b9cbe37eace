#pragma once
// INT 13h function 02h: reading sectors straight from a disk, as the program does to see whether
// a diskette answers. Diskettes are BIOS drives 00h-03h (A:, B:), fixed disks 80h onwards (C:...).
#include <cstdint>

#include "pc/memory.h"

namespace pc::bios {

// Statuses in AH.
inline constexpr uint8_t kDiskOk = 0x00;
inline constexpr uint8_t kDiskBadCommand = 0x01;
inline constexpr uint8_t kDiskSectorNotFound = 0x04;
inline constexpr uint8_t kDiskTimeOut = 0x80;  // the drive does not answer: door open, no drive
inline constexpr uint8_t kFixedDiskFlag = 0x80;
inline constexpr uint16_t kSectorBytes = 512;

struct DiskReply {
  bool carry = false;
  uint8_t status = kDiskOk;  // AH
  uint8_t sectors = 0;       // AL: sectors transferred
};

// Reads `count` sectors from the cylinder, head and sector (from 1) into the buffer. A
// formatted diskette gives 80 cylinders, 2 heads and 18 sectors a track; an unformatted one
// fails every read with sector not found.
DiskReply ReadSectors(uint8_t bios_drive, uint8_t cylinder, uint8_t head, uint8_t sector,
                      uint8_t count, FarPtr buffer);

// Calls of ReadSectors since power-on (for tests: how often a diskette was tried).
int DiskReadCalls();
void ResetDiskBios();

}  // namespace pc::bios
