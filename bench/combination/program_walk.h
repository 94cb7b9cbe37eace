#pragma once
// The program's own walk over a combination, on the emulated PC whose installation folder
// (C:\ESCRUTIN) is the given folder.
#include <filesystem>
#include <vector>

#include "scrutiny/core/hit_count.h"

namespace bench {

// Powers the emulated PC on with the folder as its installation (and current directory) and the
// standard mismatch table in memory.
void StartEmulatedPc(const std::filesystem::path& folder);

// The installations the program walk is measured in: the folder, and one five levels below it
// whose files are links to the folder's (or copies where the file system has no links).
std::vector<std::filesystem::path> InstallationsAtDepths(const std::filesystem::path& folder);

// How many folders deep the path lies below the host's '/'.
int DepthOf(const std::filesystem::path& folder);

// TestCombination, then CountHits, as a scrutiny runs them. False when either fails.
bool ScrutinizeThroughTheProgram(const std::array<uint8_t, 15>& winning, scrutiny::HitTally& tally);

// Every column file opened, read into one 65,312-byte block and closed, twice, through the
// program's file operations.
bool ReadEveryFileTwiceThroughDos(uint32_t files);

}  // namespace bench
