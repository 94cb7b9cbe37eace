/*
 * Decodes the PAR header and computes its checksum from little-endian bytes. FormatTypeOfPar
 * decides whether the fields can be read at all, and ReadParHeader builds on it; the table
 * functions then work from the header it filled. The word readers check no bounds, so each caller
 * settles the length beforehand.
 */
#include "scrutiny/core/combination_format.h"

namespace scrutiny {

uint16_t WordAt(Bytes bytes, uint32_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

uint32_t DwordAt(Bytes bytes, uint32_t offset) {
  return static_cast<uint32_t>(WordAt(bytes, offset)) |
         (static_cast<uint32_t>(WordAt(bytes, offset + 2)) << 16);
}

std::optional<uint16_t> FormatTypeOfPar(Bytes par) {
  if (par.size() == kHeaderOnlyBytes) return uint16_t{0};
  if (par.size() < kTypeFieldEnd) return std::nullopt;
  return WordAt(par, 6);
}

std::optional<ParHeader> ReadParHeader(Bytes par) {
  const std::optional<uint16_t> type = FormatTypeOfPar(par);
  if (!type) return std::nullopt;
  ParHeader header;
  header.file_count = WordAt(par, 0);
  header.last_file_bytes = WordAt(par, 2);
  header.excluded = WordAt(par, 4);
  header.type = *type;
  // Length alone decides, not type: a type-0 file of 14 bytes gets these fields too, while a
  // shorter type-1 file keeps zeros.
  if (par.size() >= kType1HeaderBytes) {
    header.par_checksum = DwordAt(par, kChecksumFieldOffset);
    header.checksum_table_offset = WordAt(par, 12);
  }
  return header;
}

bool ChecksumTableInside(const ParHeader& header, uint32_t par_size) {
  const uint32_t end = header.checksum_table_offset + 4u * header.file_count;
  return end <= par_size;
}

uint32_t FileChecksumEntry(Bytes par, const ParHeader& header, uint32_t k) {
  return DwordAt(par, header.checksum_table_offset + 4 * k);
}

uint32_t ParChecksum(Bytes par, uint32_t par_size) {
  // The size wraps at 65,536: a file of 65,540 bytes has only 2 words summed.
  uint32_t words = (par_size & 0xFFFFu) / 2;
  if (words > par.size() / 2) words = static_cast<uint32_t>(par.size() / 2);
  uint32_t sum = 0;
  for (uint32_t w = 0; w < words; ++w) {
    const bool in_checksum_field =
        w == kChecksumFieldOffset / 2 || w == kChecksumFieldOffset / 2 + 1;
    const uint16_t word = in_checksum_field ? 0 : WordAt(par, 2 * w);
    // The two checksum words also count as substitutes, adding 0xB4B4 together whatever they hold.
    sum += word == 0 ? kZeroWordSubstitute : word;
  }
  return sum;
}

}  // namespace scrutiny
