/*
 * Judges a combination piece by piece and answers with the first fault found, next to whatever
 * fields or figures were read. The header is parsed, then its type, its counts and, for type 1
 * alone, its table and checksum are tested, each step relying on the earlier ones. A column file
 * is scanned first and judged from the scan. No state is kept between calls, so adding up excluded
 * columns over the files falls to the caller.
 */
#include "scrutiny/core/combination_checks.h"

#include <algorithm>

#include "scrutiny/core/column_scan.h"

namespace scrutiny {
namespace {

constexpr uint16_t kPlainType = 0;
constexpr uint16_t kChecksumType = 1;
constexpr uint32_t kSmallestLastFile = 4;

CombinationFault TestCounts(const ParHeader& h) {
  if (h.file_count < 1 || h.file_count > kMaxColumnFiles) return CombinationFault::kFileCount;
  if (h.last_file_bytes < kSmallestLastFile || h.last_file_bytes > kFullFileBytes ||
      h.last_file_bytes % kColumnBytes != 0)
    return CombinationFault::kLastFileBytes;
  return CombinationFault::kNone;
}

CombinationFault TestChecksums(Bytes par, uint32_t par_size, const ParHeader& h) {
  // Must come first: for a shorter file ReadParHeader leaves the checksum and table offset at 0,
  // which would be tested as if read.
  if (par.size() < kType1HeaderBytes) return CombinationFault::kParTooShort;
  // The loaded size serves as well as the full one: with n at most 1000 the table ends by byte
  // 69,535, where loading stops.
  if (!ChecksumTableInside(h, static_cast<uint32_t>(par.size())))
    return CombinationFault::kChecksumTableOutside;
  if (ParChecksum(par, par_size) != h.par_checksum) return CombinationFault::kParChecksum;
  return CombinationFault::kNone;
}

}  // namespace

HeaderVerdict TestParHeader(Bytes whole_or_loaded, uint32_t par_size) {
  // What a reader loads of the file, whether it was handed the whole file or only that.
  const Bytes par =
      whole_or_loaded.first(std::min<size_t>(whole_or_loaded.size(), ParBytesToLoad(par_size)));
  const std::optional<ParHeader> header = ReadParHeader(par);
  if (!header) return {CombinationFault::kParTooShort, {}};
  HeaderVerdict verdict{CombinationFault::kNone, *header};
  if (header->type != kPlainType && header->type != kChecksumType) {
    verdict.fault = CombinationFault::kFormatType;
    return verdict;
  }
  verdict.fault = TestCounts(*header);
  if (verdict.fault == CombinationFault::kNone && header->type == kChecksumType)
    verdict.fault = TestChecksums(par, par_size, *header);
  return verdict;
}

FileVerdict TestColumnFile(Bytes columns, uint32_t k, uint16_t type, uint32_t expected_checksum) {
  return VerdictOfScan(ScanColumns(columns), k, type, expected_checksum);
}

FileVerdict VerdictOfScan(const ColumnScan& scan, uint32_t k, uint16_t type,
                          uint32_t expected_checksum) {
  FileVerdict verdict;
  verdict.excluded = scan.excluded;
  verdict.column_sum = scan.column_sum;
  if (scan.first_invalid) {
    verdict.fault = CombinationFault::kInvalidSign;
    verdict.column = *scan.first_invalid;
  } else if (scan.all_ones > kMaxAllOnesPerFile) {
    verdict.fault = CombinationFault::kTooManyAllOnes;
  } else if (type == kChecksumType && FileChecksum(scan.column_sum, k) != expected_checksum) {
    verdict.fault = CombinationFault::kFileChecksum;
  }
  return verdict;
}

}  // namespace scrutiny
