#pragma once
// Turns a list of columns into the files of a combination: the PAR file and the column files,
// with the checksums of the type-1 format. Pure: the caller writes the bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen/packed_column.h"

namespace comb1x2 {

inline constexpr char kParFileName[] = "COMB_1X2.PAR";
inline constexpr char kTableFileName[] = "COMBIMAT.1X2";
// COMB_1X2.000 to COMB_1X2.999.
std::string ColumnFileName(uint32_t k);

struct CombinationFiles {
  std::vector<uint8_t> par;
  std::vector<std::vector<uint8_t>> column_files;  // file k at index k
};

uint32_t CountExcluded(std::span<const screen::PackedColumn> columns);

// Pre: 1 to 16,320,000 columns, at most 65,535 of them excluded; type 0 or 1.
CombinationFiles EncodeCombination(std::span<const screen::PackedColumn> columns, uint16_t type);

// The PAR file of a combination of n files, L bytes in the last, E excluded and, for type 1, the
// given file checksums (the table lies right after the 14-byte header).
std::vector<uint8_t> EncodePar(uint16_t n, uint16_t last_file_bytes, uint16_t excluded,
                               uint16_t type, std::span<const uint32_t> file_checksums);

// The PAR checksum field set to the checksum of the file as it stands.
void SealParChecksum(std::vector<uint8_t>& par);

void PutWord(std::vector<uint8_t>& bytes, uint32_t offset, uint16_t value);
void PutDword(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value);

}  // namespace comb1x2
