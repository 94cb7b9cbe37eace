#pragma once
// The program's own walk over a combination, on the emulated PC whose C: is the given folder.
#include <filesystem>

#include "scrutiny/hit_count.h"

namespace bench {

// Powers the emulated PC on with C: on the folder and the standard mismatch table in memory.
void StartEmulatedPc(const std::filesystem::path& folder);

// TestCombination, then CountHits, as a scrutiny runs them. False when either fails.
bool ScrutinizeThroughTheProgram(const std::array<uint8_t, 15>& winning, scrutiny::HitTally& tally);

// Every column file opened, read into one 65,312-byte block and closed, twice, through the
// program's file operations.
bool ReadEveryFileTwiceThroughDos(uint32_t files);

}  // namespace bench
