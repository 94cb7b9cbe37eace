// Combinations from outside (copied diskettes, other programs, damage) walked as a scrutiny walks
// them: the test, then the count with the bit computation and with the table look-ups. Besides
// never crashing: every file is closed and every block given back afterwards, the two counts
// agree, and a combination that passed the test is counted whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "comb1x2/combination/combination_builder.h"
#include "combination_input.h"
#include "dos/files.h"
#include "dos/result_status.h"
#include "fuzz_machine.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "pc/sim/simulated_pc.h"
#include "pc/text/text.h"
#include "scrutiny/combination_walk.h"
#include "scrutiny/core/hit_count.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/combination_fixtures.h"
#include "support/fresh_program.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kBasePath = "C:\\PENA\\COMB_1X2"_cp850;
// Enough keys for every message box a walk can show (one per walk at most).
constexpr int kKeysForMessages = 8;

void Fail(const char* what) {
  std::fprintf(stderr, "combination walk: %s\n", what);
  std::abort();
}

// The folder holds this input's files and nothing of the last one's.
void WriteFuzzedCombination(const fs::path& folder, const fuzzing::FuzzedCombination& combination) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  testing_support::WriteBytes(folder / comb1x2::kParFileName, combination.par);
  for (size_t k = 0; k < combination.column_files.size(); ++k)
    if (combination.column_files[k])
      testing_support::WriteBytes(folder / comb1x2::ColumnFileName(static_cast<uint32_t>(k)),
                                  *combination.column_files[k]);
}

// Whatever the walk did, nothing of it may stay behind.
void ExpectNothingHeld(uint32_t used_before, const char* after) {
  if (pc::dos::OpenFileHandles() != 0) Fail(after);
  if (pc::dos::ArenaUsedParagraphs() != used_before) Fail(after);
}

struct Count {
  bool counted = false;
  scrutiny::HitTally tally;
};

Count CountWith(const scrutiny::TestedCombination& tested, const scrutiny::MismatchTable& table,
                screen::PackedColumn winning, uint32_t used_before) {
  dos::FileRecord base;
  dos::SetFileName(base, kBasePath.data());
  Count count;
  count.counted = scrutiny::CountHits(base, tested, table, winning, count.tally, nullptr);
  ExpectNothingHeld(used_before, "the count left a file open or a block reserved");
  return count;
}

// A column that passed the test holds only valid signs; the winning column always does.
screen::PackedColumn ValidWinningColumn(uint32_t seed) {
  screen::PackedColumn winning = 0;
  for (int m = 0; m < screen::kMatches; ++m)
    winning = screen::WithSign(winning, m, static_cast<screen::SignCode>((seed >> (2 * m)) % 3));
  return winning;
}

void CheckPassedCombination(const fuzzing::FuzzedCombination& combination, const Count& count) {
  if (!count.counted) Fail("a combination that passed the test could not be counted");
  const auto header = scrutiny::ReadParHeader(combination.par);
  if (!header) Fail("a combination without a header passed the test");
  const uint32_t columns =
      scrutiny::ColumnsOfCombination(header->file_count, header->last_file_bytes);
  const uint32_t counted = count.tally.columns_counted;
  if (counted > columns - header->excluded ||
      counted + header->excluded + scrutiny::kExcludedSlack < columns)
    Fail("the count did not score every column that is not excluded");
  uint64_t tallied = 0;
  for (int hits = 0; hits < scrutiny::kAllFifteen; ++hits) tallied += count.tally.prizes[hits];
  if (tallied != counted) Fail("the prize counters do not add up to the columns counted");
  if (count.tally.prizes[scrutiny::kAllFifteen] > count.tally.prizes[scrutiny::kAllFifteen - 1])
    Fail("more columns with fifteen hits than with fourteen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc::sim::SimulatedPc machine;
  fuzzing::PowerOnForInput(machine);
  for (int i = 0; i < kKeysForMessages; ++i) machine.Add(pc::sim::Key(0x0D));
  const fuzzing::FuzzedCombination combination =
      fuzzing::DecodeCombinationInput({std::span<const uint8_t>(data, size)});
  WriteFuzzedCombination(fs::path(machine.HostFolder('C')) / "PENA", combination);

  const uint32_t used_before = pc::dos::ArenaUsedParagraphs();
  dos::FileRecord base;
  dos::SetFileName(base, kBasePath.data());
  scrutiny::TestedCombination tested;
  const bool passed = scrutiny::TestCombination(base, tested) == scrutiny::TestOutcome::kPassed;
  ExpectNothingHeld(used_before, "the test left a file open or a block reserved");
  if (std::string(reinterpret_cast<const char*>(base.name)) !=
      std::string(reinterpret_cast<const char*>(kBasePath.data())))
    Fail("the test changed the caller's base path");

  const auto& standard = scrutiny::StandardMismatchTable();
  const screen::PackedColumn winning =
      ValidWinningColumn(static_cast<uint32_t>(size) * 2654435761u);
  const Count fast =
      CountWith(tested, scrutiny::AcceptMismatchTable(standard), winning, used_before);
  const Count looked_up = CountWith(tested, {standard.data(), false}, winning, used_before);
  if (fast.counted != looked_up.counted || fast.tally.prizes != looked_up.tally.prizes ||
      fast.tally.columns_counted != looked_up.tally.columns_counted)
    Fail("the bit computation and the table look-ups counted differently");
  if (passed) CheckPassedCombination(combination, fast);
  return 0;
}
