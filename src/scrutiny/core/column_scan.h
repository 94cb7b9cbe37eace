#pragma once
// One linear pass over the columns of a column file, gathering what the combination test judges
// the file by. Masks and compares only, four vectors a step on the vector paths; every path gives
// the same result.
#include <cstdint>
#include <optional>

#include "scrutiny/core/combination_format.h"
#include "scrutiny/core/fast_path.h"

namespace scrutiny {

// The low bit of every match field of matches 1 to 15: code 3 sets both bits of a field.
inline constexpr uint32_t kMatchLowBits = 0x15555555u;

struct ColumnScan {
  uint32_t all_ones = 0;    // columns of four zero bytes (fifteen "1" signs)
  uint32_t excluded = 0;    // columns with the exclusion mark
  uint32_t column_sum = 0;  // every column's 32-bit value added, mod 2^32
  // The first column without the mark that holds code 3 in a match. The pass stops there, so
  // the other fields then cover only the columns before it.
  std::optional<uint32_t> first_invalid;
};

// `columns` holds whole columns (a trailing partial one is not looked at).
ColumnScan ScanColumns(Bytes columns);
ColumnScan ScanColumnsPortable(Bytes columns);
ColumnScan ScanColumnsAvx2(Bytes columns);    // Pre: CpuHasAvx2()
ColumnScan ScanColumnsAvx512(Bytes columns);  // Pre: WidestPath() >= KernelPath::kAvx512
// Pre: path <= WidestPath().
ColumnScan ScanColumnsOn(KernelPath path, Bytes columns);

}  // namespace scrutiny
