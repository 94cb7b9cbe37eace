#pragma once
// Scoring by bit computation, equivalent to the look-ups in the standard mismatch table: the
// errors of a column are the match fields among matches 1-14 in which it differs from the winning
// column, counted as bits. Vectorised with AVX-512 or AVX2 where the CPU has them.
#include <cstdint>
#include <vector>

#include "scrutiny/core/column_scan.h"
#include "scrutiny/core/fast_path.h"
#include "scrutiny/core/hit_count.h"

namespace scrutiny {

// The errors among matches 1-14 of a column (its mark bits not looked at) against the winning
// column: the differing fields, counted with shifts, masks and one multiply, so that no CPU
// instruction beyond the base set is needed.
// The low bit of each field of matches 1-14.
inline constexpr uint32_t kMatch14LowBits = 0x05555555u;
constexpr uint32_t ErrorsByBits(uint32_t column, uint32_t winning) {
  const uint32_t differ = column ^ winning;
  const uint32_t fields = (differ | (differ >> 1)) & kMatch14LowBits;  // bits 0, 2, ... 26
  const uint32_t pairs = (fields + (fields >> 2)) & 0x33333333u;
  const uint32_t bytes = (pairs + (pairs >> 4)) & 0x0F0F0F0Fu;
  return (bytes * 0x01010101u) >> 24;
}

void ScoreByBits(screen::PackedColumn winning, Bytes columns, HitTally& tally);

// The count by bits that also notes, in file order, the columns (not excluded) with at most
// `most_errors` errors among matches 1-14: the few that a listing of prizes looks at again.
struct NearColumns {
  uint32_t most_errors = 0;
  std::vector<uint32_t>* indices = nullptr;
};
void ScoreByBitsNotingNear(screen::PackedColumn winning, Bytes columns, HitTally& tally,
                           const NearColumns& near);
void ScoreByBitsPortable(screen::PackedColumn winning, Bytes columns, HitTally& tally);
// The count on the given path. Pre: path <= WidestPath().
void ScoreByBitsOn(KernelPath path, screen::PackedColumn winning, Bytes columns, HitTally& tally);

// The test's scan of a file and the count of one result over it, in one pass over the columns
// on the vector paths, the scan and then the count on the portable one. The scan is the one
// ScanColumns gives; the tally is added to only where it found no column with code 3 (a file
// that fails otherwise is counted, for a caller that drops the count of a failed test).
ColumnScan ScanAndScoreByBits(screen::PackedColumn winning, Bytes columns, HitTally& tally);
ColumnScan ScanAndScoreByBitsOn(KernelPath path, screen::PackedColumn winning, Bytes columns,
                                HitTally& tally);

}  // namespace scrutiny
