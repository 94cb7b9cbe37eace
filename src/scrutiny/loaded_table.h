#pragma once
// The mismatch table the program loaded at start, kept for every count of the run.
#include <cstdint>

#include "scrutiny/core/mismatch_table.h"

namespace scrutiny {

// Checks the table in the block (its first `size` bytes) and keeps it for the count. False when
// the check refuses it: nothing is kept then.
bool UseMismatchTable(uint16_t block, uint32_t size);
// Pre: UseMismatchTable succeeded.
const MismatchTable& LoadedMismatchTable();

void ResetLoadedTable();

}  // namespace scrutiny
