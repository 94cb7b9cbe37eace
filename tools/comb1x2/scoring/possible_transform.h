#pragma once
// From the columns of each signs index to the columns of each result. A column with e errors
// among the known matches and signs s in the unknown ones has, against the result r, e errors
// plus one for each unknown match where s and r differ. The count of columns by errors is then a
// polynomial in w (w^e for each column) carried match by match through one 3 x 3 step: at each
// unknown match, the result's sign keeps the column's power when the column has that sign and
// multiplies it by w when it has another. Powers above w^4 (fewer than 10 hits) are dropped.
#include <array>
#include <cstdint>

#include "comb1x2/scoring/possible_classes.h"

namespace comb1x2 {

inline constexpr int kErrorPlanes = kMostPossibleErrors + 1;

// Plane e: one counter per cell (3^unknown cells, the first unknown match the slowest digit).
using ErrorPlanes = std::array<uint32_t*, kErrorPlanes>;

// Pre: plane e holds, at signs index s, the columns with e errors among the known matches and
// signs s in the unknown ones. Post: plane e holds, at result index r, the columns with e errors
// among matches 1-14 when the unknown matches end as r. Plane 0 is not changed (no column
// without errors against r has signs other than r). The same whatever `threads`.
void CarryOverUnknownMatches(const ErrorPlanes& planes, int unknown, unsigned threads);

}  // namespace comb1x2
