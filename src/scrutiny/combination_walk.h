#pragma once
// The program's walk over a combination through DOS: the PAR file, then the column files one at
// a time into one buffer, with the dialogs of the file services; the test and the count over it.
#include <cstdint>
#include <functional>

#include "dos/files.h"
#include "scrutiny/core/combination_format.h"
#include "scrutiny/core/hit_count.h"
#include "scrutiny/core/mismatch_table.h"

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

// One column file as the reader hands it over.
struct ColumnFile {
  Bytes columns;  // the columns that count, in the column buffer
  uint16_t index = 0;
  uint32_t expected_checksum = 0;  // 0 for type 0
};

// The path given the extension "PAR" in place: the old extension replaced, or one appended.
void GiveParExtension(dos::FileRecord& file);

// ResultStatus 0 with the cursor filled (next file 0, the type); 1 after the services' messages.
bool OpenCombination(dos::FileRecord& base, ColumnFileCursor& cursor);
// ResultStatus 0 with the next file; 3 when there are no more (both blocks released); 1 on a
// failure (both blocks released).
bool NextColumnFile(ColumnFileCursor& cursor, ColumnFile& file);
// Releases what the cursor still holds.
void CloseCombination(ColumnFileCursor& cursor);

// The PAR file as loaded by OpenCombination. Pre: the cursor holds its block.
Bytes ParBytes(const ColumnFileCursor& cursor);

// The test of the whole combination. ResultStatus 0 passed; 1 not valid or unreadable; 2 the PAR
// file is missing or cannot be sized. The caller's base path is left as it was.
bool TestCombination(const dos::FileRecord& base);

// Called after each column file with the tally so far; false abandons the count.
using BetweenFiles = std::function<bool(const HitTally&)>;

// Scores every column of the combination into a tally that starts from zero. ResultStatus 0
// when every file was scored, 1 when the walk broke off or was abandoned.
bool CountHits(dos::FileRecord& base, const MismatchTable& table, screen::PackedColumn winning,
               HitTally& tally, const BetweenFiles& between_files);

}  // namespace scrutiny
