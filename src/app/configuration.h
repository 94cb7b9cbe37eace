#pragma once
// The installation's configuration: CONFIGZ.1 in the base directory (the drive and the first
// folder of the program's path), checked on every lookup and repaired from its backup
// CONFIGZ.1BK; it names the directories from which child programs are run.
#include <cstdint>

namespace app {

// Writes the text of the entry (at most 80 characters and its 0, so 81 bytes at most) to the
// destination: true with ResultStatus 0. Each failure shows its own messages first; a
// configuration that neither it nor its backup can put right ends the program (through
// ScreenShutdown, the matchday record not saved).
bool GetConfiguredDirectory(uint16_t entry, uint8_t* destination);

void ResetConfiguration();

}  // namespace app
