#pragma once
// The program's walk over a combination through DOS: the PAR file, then the column files one at
// a time into one buffer, with the dialogs of the file services; the test and the count over it.
#include <cstdint>
#include <functional>
#include <vector>

#include "dos/files.h"
#include "dos/result_status.h"
#include "scrutiny/core/combination_format.h"
#include "scrutiny/core/hit_count.h"
#include "scrutiny/core/mismatch_table.h"
#include "scrutiny/core/seen_file.h"

namespace scrutiny {

// What the reader keeps between two column files. Invariant: from OpenCombination on it owns
// both blocks; NextColumnFile releases them when it reports the end or a failure, and a caller
// that stops earlier releases them with CloseCombination. Each is released exactly once.
struct ColumnFileCursor {
  dos::FileRecord* base = nullptr;  // the combination's base path; its extension is changed
  uint16_t column_buffer = 0;       // 65,312 bytes
  uint16_t par_block = 0;           // the whole PAR file
  uint32_t par_size = 0;
  uint16_t next_file = 0;
  uint16_t type = 0;
};

// One column file as the reader hands it over: read whole (a file that reads short, as one cut
// after it was sized, fails the walk).
struct ColumnFile {
  Bytes columns;  // the columns that count, in the column buffer
  uint16_t index = 0;
  uint32_t size = 0;               // as measured before the read
  uint32_t expected_checksum = 0;  // 0 for type 0
};

// What the test saw of a combination that passed: the PAR file as loaded, and every column file.
// The count reads the files again and scores them only while they are still these, so that a
// file replaced between the two phases cannot give a table of a combination nobody tested.
struct TestedCombination {
  std::vector<uint8_t> par;
  uint32_t par_size = 0;
  std::vector<SeenFile> files;  // by index
};

// The path given the extension "PAR" in place: the old extension replaced, or one appended.
void GiveParExtension(dos::FileRecord& file);

// ResultStatus 0 with the cursor filled (next file 0, the type); 1 after the services' messages.
bool OpenCombination(dos::FileRecord& base, ColumnFileCursor& cursor);
// The next file; or no more files (both blocks released); or a failure (both blocks released,
// the services have said why). The outcome is the status word as well.
enum class ColumnFileOutcome : uint16_t {
  kFile = dos::kStatusSuccess,
  kFailed = dos::kStatusFailure,
  kNoMoreFiles = dos::kStatusNoMoreFiles,
};
ColumnFileOutcome NextColumnFile(ColumnFileCursor& cursor, ColumnFile& file);
// Releases what the cursor still holds.
void CloseCombination(ColumnFileCursor& cursor);

// The PAR file as loaded by OpenCombination. Pre: the cursor holds its block.
Bytes ParBytes(const ColumnFileCursor& cursor);

// The test of the whole combination; the outcome is the status word as well. The caller's base
// path is left as it was. What the test saw is kept in `seen` when it passed (else it is empty).
enum class TestOutcome : uint16_t {
  kPassed = dos::kStatusSuccess,
  kFailed = dos::kStatusFailure,  // not valid, or unreadable
  kNoPar = dos::kStatusNoData,    // the PAR file is missing or cannot be opened, sized or closed
};
TestOutcome TestCombination(const dos::FileRecord& base, TestedCombination& seen);

// Called after each column file with the tally so far; false abandons the count.
using BetweenFiles = std::function<bool(const HitTally&)>;

// Scores every column of the combination into a tally that starts from zero, each file only
// while it is as the test saw it. ResultStatus 0 when every file was scored, 1 when the walk
// broke off, was abandoned or met a file (or a PAR file) that differs from what was tested.
bool CountHits(dos::FileRecord& base, const TestedCombination& tested, const MismatchTable& table,
               screen::PackedColumn winning, HitTally& tally, const BetweenFiles& between_files);

}  // namespace scrutiny
