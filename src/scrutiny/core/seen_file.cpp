/*
 * Rescans a file's columns and makes from their sum a SeenFile to compare with an earlier one.
 */
#include "scrutiny/core/seen_file.h"

#include "scrutiny/core/column_scan.h"

namespace scrutiny {

std::optional<SeenFile> SeenFileNow(uint32_t size, Bytes columns, uint32_t k) {
  const ColumnScan scan = ScanColumns(columns);
  if (scan.first_invalid) return std::nullopt;
  return SeenFileOf(size, scan.column_sum, k);
}

}  // namespace scrutiny
