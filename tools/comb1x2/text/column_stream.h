#pragma once
// Many columns written as text, one a line in the build format, in large blocks: what `develop`
// writes to its output, at the speed the build reads it.
#include <ostream>
#include <span>

#include "screen/packed_column.h"

namespace comb1x2 {

// Each column as ColumnLine gives it ('-' in front when excluded). false when the stream failed.
bool WriteColumnLines(std::ostream& out, std::span<const screen::PackedColumn> columns);

}  // namespace comb1x2
