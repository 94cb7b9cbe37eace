#pragma once
// The DOS critical error: when a disk operation meets trouble that a user may mend (a
// write-protected diskette, a drive that does not answer), DOS calls the routine at vector 24h
// and lets it answer ignore, retry, abort or fail.
#include <cstdint>

namespace pc::dos {

// The error code DOS passes in DI.
enum CriticalErrorCode : uint8_t {
  kCriticalWriteProtect = 0x00,
  kCriticalDriveNotReady = 0x02,
  kCriticalSectorNotFound = 0x08,
  kCriticalGeneralFailure = 0x0C,
};

// The disk area the failing operation touched (bits 1-2 of AH).
enum class DiskArea : uint8_t { kSystem = 0, kFat = 1, kDirectory = 2, kData = 3 };

// The handler's answer in AL.
enum CriticalAnswer : uint8_t {
  kAnswerIgnore = 0,
  kAnswerRetry = 1,
  kAnswerAbort = 2,
  kAnswerFail = 3,
};

// Calls vector 24h as DOS does for a disk error: AH the flags (bit 0 a write, bits 1-2 the area,
// ignore, retry and fail allowed), AL the drive, DI the code. Returns the handler's answer.
uint8_t RaiseCriticalError(uint8_t drive, uint8_t code, bool writing, DiskArea area);

// Points vector 24h at the default handler, which answers fail, as DOS's own handler does when
// nobody is there to answer.
void InstallDefaultCriticalErrorHandler();

}  // namespace pc::dos
