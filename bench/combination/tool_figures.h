#pragma once
// The tool's figures: its commands on the combination, with one thread and with every core,
// against the plain floor of reading every column file once with as many threads.
#include <cstdint>
#include <filesystem>

namespace bench {

// Prints medians of `runs` alternated runs of each, and their ratios.
void MeasureTheTool(const std::filesystem::path& folder, uint32_t files, int runs);

}  // namespace bench
