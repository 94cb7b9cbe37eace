#pragma once
// The reader of a combination through DOS: the PAR file loaded whole, then the column files one at
// a time into one column buffer. The test and the count walk the combination with it.
#include <cstdint>
#include <span>

#include "dos/files.h"
#include "scrutiny/combination_checks.h"

namespace scrutiny {

inline constexpr uint16_t kColumnBufferParagraphs = 4082;  // 65,312 bytes

// What the reader keeps between two column files. It owns both blocks from OpenCombination on:
// NextColumnFile releases them when it reports the end or a failure; a caller that stops walking
// earlier releases them with ReleaseCursor.
struct ColumnFileCursor {
  uint16_t column_buffer = 0;  // segment
  uint16_t par_block = 0;      // segment
  uint16_t next_file = 0;
  uint16_t format_type = 0;
  uint32_t par_bytes = 0;        // of the PAR file, all in the PAR block
  dos::FileRecord* path = nullptr;  // the base path, whose extension the reader changes
  // Why the reader failed, where the combination is at fault (a file's size, a PAR file too
  // short for its fields); kNone when a file could not be read or memory reserved.
  CombinationFault fault = CombinationFault::kNone;
};

// Gives the base path the extension "PAR", loads the PAR file and reserves the column buffer.
// ResultStatus 0 with the cursor filled (next file 0), or 1 with nothing held.
bool OpenCombination(dos::FileRecord& base_path, ColumnFileCursor& cursor);

struct ColumnFileView {
  pc::FarPtr buffer;                 // the column buffer, the file from offset 0
  uint32_t columns = 0;              // that count: 16,320, or L / 4 for the last file
  uint16_t file = 0;                 // k
  uint32_t expected_checksum = 0;    // 0 for type 0
  std::span<const uint8_t> counted;  // the counted columns' bytes, as the host sees the buffer
};

// ResultStatus 0 with the next file read into the buffer; 3 past the last file and 1 on a failure,
// both with the blocks released.
bool NextColumnFile(ColumnFileCursor& cursor, ColumnFileView& view);

// Releases what the cursor holds (each block once); harmless on an empty cursor.
void ReleaseCursor(ColumnFileCursor& cursor);

// The PAR file's bytes in the PAR block. Pre: the cursor holds it.
std::span<const uint8_t> ParBytes(const ColumnFileCursor& cursor);

}  // namespace scrutiny
