#pragma once
// Combinations for the tests: a sound one of three files, and a table of defects, one for each
// rule of the combination test and its edges, each with the fault it must be refused for (or
// none, for the edges that must pass).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "comb1x2/combination/combination_builder.h"
#include "scrutiny/core/combination_checks.h"

namespace testing_support {

// Valid columns drawn from the seed; every 97th one excluded (its matches left as drawn).
std::vector<screen::PackedColumn> SampleColumns(size_t count, uint32_t seed);

// Two full files and a last one of 1,000 columns; 12 of them excluded ... see the .cpp.
inline constexpr size_t kSampleColumns = 2 * 16320 + 1000;
std::vector<screen::PackedColumn> SampleCombinationColumns();

// The file-checksum table and the PAR checksum made right again for the files as they stand.
void Reseal(comb1x2::CombinationFiles& files);

struct CombinationDefect {
  std::string name;
  std::function<void(std::vector<screen::PackedColumn>&)> edit_columns;  // before encoding
  std::function<void(comb1x2::CombinationFiles&)> edit_files;            // after encoding
  scrutiny::CombinationFault fault;                                      // kNone: the edge passes
  uint32_t file = 0;  // the file at fault, where one is
};
std::vector<CombinationDefect> CombinationDefects();
// Test output names a defect by its name.
inline void PrintTo(const CombinationDefect& defect, std::ostream* out) { *out << defect.name; }

// The sample combination (type 1) with the defect applied.
comb1x2::CombinationFiles DefectiveCombination(const CombinationDefect& defect);

// Writes COMB_1X2.PAR and COMB_1X2.000 ... into the folder.
void WriteCombination(const std::filesystem::path& folder, const comb1x2::CombinationFiles& files);
void WriteBytes(const std::filesystem::path& file, std::span<const uint8_t> bytes);
// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);

}  // namespace testing_support
