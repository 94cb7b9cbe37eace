#pragma once
// The application's files: found beside the program, loaded at start, the matchday written back
// at the end.
#include <array>
#include <cstdint>

#include "dos/files.h"

namespace app {

// Finds the program's directory, shows the personal screen, loads the mismatch table and reads
// the matchday record. False when the mismatch table could not be loaded (the user has been told
// why); the matchday record and the personal screen never make it fail.
bool LoadApplicationFiles();

// Writes the matchday record to JORNADA.1X2 under the notice " GUARDANDO SESIÓN ". The new
// record is written beside the old one and takes its place only once it is complete; where it
// cannot (the old one read-only, say), the user is asked whether to try again, and a no keeps
// the old record. A record that was there at the start but could not be read is left as it is.
void SaveMatchdayRecord();

// The running program's full path as DOS recorded it behind the environment block: at most 80
// characters, terminated.
inline constexpr size_t kProgramPathBytes = 81;
std::array<uint8_t, kProgramPathBytes> ProgramPathOfEnvironment();

// The program's directory as DOS recorded the program's path, ending with its separator.
const uint8_t* ProgramDirectory();
// The combination's base path: the directory and "COMB_1X2".
dos::FileRecord& CombinationBase();
// The segment of the block holding the mismatch table (0 before it is loaded).
uint16_t MismatchTableBlock();

void ResetApplicationFiles();

}  // namespace app
