/*
 * Encodes packed columns into the bytes of a combination's files, in memory only.
 * EncodeCombination cuts the list into full files, with the rest in the last, takes a checksum of
 * each, and passes the counts and checksums to EncodePar, which lays out the header and, for type
 * 1, the checksum table. Numbers are stored low byte first.
 */
#include "comb1x2/combination/combination_builder.h"

#include <algorithm>

#include "scrutiny/core/column_scan.h"
#include "scrutiny/core/combination_format.h"

namespace comb1x2 {

using scrutiny::kColumnBytes;
using scrutiny::kColumnsPerFullFile;

// The vector must already reach past offset + 1, as nothing here grows it.
void PutWord(std::vector<uint8_t>& bytes, uint32_t offset, uint16_t value) {
  bytes[offset] = value & 0xFF;
  bytes[offset + 1] = value >> 8;
}

void PutDword(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
  PutWord(bytes, offset, value & 0xFFFF);
  PutWord(bytes, offset + 2, value >> 16);
}

std::string ColumnFileName(uint32_t k) {
  std::string name = "COMB_1X2.000";
  // Fills the digits from the right: 23 writes 3, then 2, and gives COMB_1X2.023. Digits past the
  // third are dropped, so names are distinct only for k below 1000.
  for (size_t at = name.size(); k != 0 && at-- > name.size() - 3; k /= 10)
    name[at] = static_cast<char>('0' + k % 10);
  return name;
}

uint32_t CountExcluded(std::span<const screen::PackedColumn> columns) {
  return static_cast<uint32_t>(std::count_if(columns.begin(), columns.end(), screen::IsExcluded));
}

void SealParChecksum(std::vector<uint8_t>& par) {
  // The checksum is worked out before PutDword writes it, while the field still has its old
  // contents. A later change to the bytes needs a new seal.
  PutDword(par, scrutiny::kChecksumFieldOffset,
           scrutiny::ParChecksum(par, static_cast<uint32_t>(par.size())));
}

std::vector<uint8_t> EncodePar(uint16_t n, uint16_t last_file_bytes, uint16_t excluded,
                               uint16_t type, std::span<const uint32_t> file_checksums) {
  const uint32_t size =
      type == 1 ? scrutiny::kType1HeaderBytes + 4 * file_checksums.size() : scrutiny::kTypeFieldEnd;
  std::vector<uint8_t> par(size, 0);
  PutWord(par, 0, n);
  PutWord(par, 2, last_file_bytes);
  PutWord(par, 4, excluded);
  PutWord(par, 6, type);
  if (type == 1) {
    PutWord(par, 12, static_cast<uint16_t>(scrutiny::kType1HeaderBytes));
    for (size_t k = 0; k < file_checksums.size(); ++k)
      PutDword(par, scrutiny::kType1HeaderBytes + 4 * static_cast<uint32_t>(k), file_checksums[k]);
    // Sealed last, once the header and the table are filled in.
    SealParChecksum(par);
  }
  return par;
}

CombinationFiles EncodeCombination(std::span<const screen::PackedColumn> columns, uint16_t type) {
  CombinationFiles files;
  std::vector<uint32_t> checksums;
  for (size_t first = 0; first < columns.size(); first += kColumnsPerFullFile) {
    const size_t count = std::min<size_t>(kColumnsPerFullFile, columns.size() - first);
    std::vector<uint8_t> bytes(count * kColumnBytes);
    for (size_t i = 0; i < count; ++i)
      for (uint32_t b = 0; b < kColumnBytes; ++b)
        bytes[4 * i + b] = (columns[first + i] >> (8 * b)) & 0xFF;
    const uint32_t k = static_cast<uint32_t>(files.column_files.size());
    // The index this file is about to get, so it is read before the push; the checksum depends on
    // it.
    checksums.push_back(scrutiny::FileChecksum(scrutiny::ScanColumnsPortable(bytes).column_sum, k));
    files.column_files.push_back(std::move(bytes));
  }
  const uint16_t n = static_cast<uint16_t>(files.column_files.size());
  // back() needs at least one file, hence at least one column.
  const uint16_t last_bytes = static_cast<uint16_t>(files.column_files.back().size());
  files.par =
      EncodePar(n, last_bytes, static_cast<uint16_t>(CountExcluded(columns)), type, checksums);
  return files;
}

}  // namespace comb1x2
