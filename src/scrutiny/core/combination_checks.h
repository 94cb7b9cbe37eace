#pragma once
// The rules a combination must pass before it is scrutinised, as pure functions: the PAR header,
// each column file, and the excluded columns of the whole combination. The program's test and the
// combination tool apply the same functions; only their walk over the files differs.
#include <cstdint>

#include "scrutiny/core/column_scan.h"
#include "scrutiny/core/combination_format.h"

namespace scrutiny {

enum class CombinationFault : uint8_t {
  kNone,
  kParTooShort,           // the PAR file is too short for the fields its type needs
  kFileCount,             // n outside 1-1000
  kLastFileBytes,         // L outside 4-65,280 or not a multiple of 4
  kFormatType,            // neither 0 nor 1
  kChecksumTableOutside,  // the file-checksum table does not lie wholly in the PAR file
  kParChecksum,
  kColumnFileSize,      // a file before the last is not 65,280 bytes
  kLastColumnFileSize,  // the last file is not between L and L + 28 bytes
  kInvalidSign,         // code 3 in a match of a column without the exclusion mark
  kTooManyAllOnes,      // more than 50 columns of fifteen "1" in one file
  kFileChecksum,
  kExcludedCount,  // not between E and E + 7 excluded columns in the combination
};

struct HeaderVerdict {
  CombinationFault fault = CombinationFault::kNone;
  ParHeader header;  // the fields read, when the file held them
};

// The header test of the PAR file, on the bytes that a reader loads of it: its first
// ParBytesToLoad(par_size) bytes (the whole file may be handed in as well). `par_size` is the
// size taken before loading, whose low 16 bits give the words the PAR checksum covers.
HeaderVerdict TestParHeader(Bytes par, uint32_t par_size);

struct FileVerdict {
  CombinationFault fault = CombinationFault::kNone;
  uint32_t column = 0;      // for kInvalidSign: its position in the file, from 0
  uint32_t excluded = 0;    // excluded columns of the file
  uint32_t column_sum = 0;  // the counted columns added, as the file checksum takes them
};

// The test of column file k: its columns as the reader reports them (the counted ones), the
// format type and, for type 1, the expected checksum.
FileVerdict TestColumnFile(Bytes columns, uint32_t k, uint16_t type, uint32_t expected_checksum);
// The same test, of a scan already taken (one that counted the file as it scanned it).
FileVerdict VerdictOfScan(const ColumnScan& scan, uint32_t k, uint16_t type,
                          uint32_t expected_checksum);

// After the last file: E <= excluded <= E + 7.
constexpr bool ExcludedCountFits(uint32_t excluded, uint16_t expected) {
  return excluded >= expected && excluded <= static_cast<uint32_t>(expected) + kExcludedSlack;
}

}  // namespace scrutiny
