#pragma once
// The files of a combination: the PAR header, its two kinds of checksum and the sizes of the
// column files. Pure functions over bytes, shared by the program's reader, which walks the files
// through DOS, and by the combination tool, which reads and writes them on the host.
#include <cstdint>
#include <optional>
#include <span>

namespace scrutiny {

using Bytes = std::span<const uint8_t>;

// Constants of the type-1 format, agreed with every program that writes combinations.
inline constexpr uint16_t kZeroWordSubstitute = 0x5A5A;
inline constexpr uint32_t kFileChecksumAddend = 0x31583231;

inline constexpr uint16_t kMaxColumnFiles = 1000;
inline constexpr uint32_t kColumnBytes = 4;
inline constexpr uint32_t kFullFileBytes = 65280;
inline constexpr uint32_t kColumnsPerFullFile = kFullFileBytes / kColumnBytes;  // 16,320
inline constexpr uint32_t kLastFileSlackBytes = 28;  // up to 7 trailing columns, ignored
// The one buffer every column file is read into: a full file plus the slack of the last one.
inline constexpr uint32_t kColumnBufferBytes = kFullFileBytes + 32;  // 65,312 = 4082 paragraphs
inline constexpr uint32_t kMaxColumns = kMaxColumnFiles * kColumnsPerFullFile;  // 16,320,000
inline constexpr uint32_t kMaxAllOnesPerFile = 50;
inline constexpr uint16_t kExcludedSlack = 7;

// Header offsets.
inline constexpr uint32_t kTypeFieldEnd = 8;
inline constexpr uint32_t kChecksumFieldOffset = 8;
inline constexpr uint32_t kType1HeaderBytes = 14;
inline constexpr uint32_t kHeaderOnlyBytes = 6;  // a PAR of exactly this size is type 0
// No field or checksum entry of a PAR file reaches further: the table's offset is a 16-bit word
// and the table holds up to 1000 entries (the PAR checksum covers at most 65,534 bytes).
inline constexpr uint32_t kParBytesReached = 0xFFFF + 4 * kMaxColumnFiles;  // 69,535

// What of a PAR file of this size every reader loads and the test looks at: all of it, up to the
// furthest byte any field reaches.
constexpr uint32_t ParBytesToLoad(uint32_t par_size) {
  return par_size < kParBytesReached ? par_size : kParBytesReached;
}

struct ParHeader {
  uint16_t file_count = 0;       // n
  uint16_t last_file_bytes = 0;  // L
  uint16_t excluded = 0;         // E
  uint16_t type = 0;
  uint32_t par_checksum = 0;           // type 1
  uint16_t checksum_table_offset = 0;  // type 1
};

uint16_t WordAt(Bytes bytes, uint32_t offset);   // Pre: offset + 2 <= size
uint32_t DwordAt(Bytes bytes, uint32_t offset);  // Pre: offset + 4 <= size

// The format type as the reader takes it: 0 for a file of exactly 6 bytes, else the word at
// offset 6. Nothing for a file too short to hold the fields (under 6 bytes, or 7).
std::optional<uint16_t> FormatTypeOfPar(Bytes par);

// The header fields that the file holds. Fields of type 1 are read only when the file is long
// enough for them; nothing for a file whose format type cannot be read.
std::optional<ParHeader> ReadParHeader(Bytes par);

// Whether the n entries of the file-checksum table lie wholly inside the file.
bool ChecksumTableInside(const ParHeader& header, uint32_t par_size);
// Entry k of the table. Pre: ChecksumTableInside and k < n.
uint32_t FileChecksumEntry(Bytes par, const ParHeader& header, uint32_t k);

// The sum of the first (par_size mod 65,536) / 2 little-endian words of the PAR file, the two
// words of the checksum field taken as 0, every word of value 0 counted as the substitute.
// Words beyond what `par` holds are not read.
uint32_t ParChecksum(Bytes par, uint32_t par_size);

// The checksum of column file k (from 0) whose columns add up to `column_sum`.
constexpr uint32_t FileChecksum(uint32_t column_sum, uint32_t k) {
  return (column_sum + kFileChecksumAddend) * (k + 1);
}

// Columns of a combination with n files whose last one holds L bytes of counted columns.
constexpr uint32_t ColumnsOfCombination(uint32_t n, uint32_t last_file_bytes) {
  return n == 0 ? 0 : (n - 1) * kColumnsPerFullFile + last_file_bytes / kColumnBytes;
}

// Whether a column file of this size is acceptable at position k of n.
constexpr bool ColumnFileSizeFits(uint32_t size, uint32_t k, const ParHeader& header) {
  if (k + 1 < header.file_count) return size == kFullFileBytes;
  return size >= header.last_file_bytes && size <= header.last_file_bytes + kLastFileSlackBytes;
}
// The columns that count in file k.
constexpr uint32_t ColumnsOfFile(uint32_t k, const ParHeader& header) {
  return k + 1 < header.file_count ? kColumnsPerFullFile : header.last_file_bytes / kColumnBytes;
}

}  // namespace scrutiny
