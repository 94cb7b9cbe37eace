// The plane kernel of several results on AVX-512.
#include "scrutiny/core/hit_planes.h"

namespace scrutiny::planes {

void ScoreByPlanesAvx512(std::span<const screen::PackedColumn> winnings, Bytes columns,
                         std::span<HitTally> tallies, ColumnScan* scan) {
  ScoreByPlanesAvx2(winnings, columns, tallies, scan);
}

}  // namespace scrutiny::planes
