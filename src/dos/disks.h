#pragma once
// Checks made before a file is touched: the drive named in a path exists, its diskette answers,
// a diskette to be written is not write-protected, and there is room for what will be written.
// Each check talks to the user itself (messages, retry questions) and reports in ResultStatus:
// 0 when the condition holds, 1 when it does not or the user gave up; it returns true for 0.
#include <cstdint>

namespace dos {

// The two values of the critical-error record: deliberately the program's two-valued flag words
// (yes 0x200E, no 0x200F), the same as the not-found prompt's.
inline constexpr uint16_t kLastErrorWriteProtect = 0x200E;
inline constexpr uint16_t kLastErrorOther = 0x200F;

// The path's drive (its "X:" prefix, else DOS's current drive) in `drive`, 0 = A:. An invalid
// drive shows " ¡ ERROR ! Unidad seleccionada incorrecta ".
bool CheckDrive(const uint8_t* path, uint8_t& drive);
bool CheckDrive(const uint8_t* path);
// True at once for a drive that is not a diskette drive; a diskette drive must read a sector.
bool CheckDiskReady(const uint8_t* path);
// True at once for C: onwards; on A: and B: a probe file is created and removed.
bool CheckWriteProtect(const uint8_t* path);
// True when at least `bytes` are free on the path's drive.
bool CheckFreeSpace(const uint8_t* path, uint32_t bytes);

// The hook on the critical-error vector: it records a write-protect error and answers ignore;
// every other critical error goes on to the handler that was there before.
void InstallCriticalErrorHook();
void RemoveCriticalErrorHook();
uint16_t LastCriticalError();

void ResetDiskChecks();

}  // namespace dos
