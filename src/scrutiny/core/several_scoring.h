#pragma once
// The count of one column file against several winning columns in one pass. The vector paths turn
// each block of columns (256 on AVX2, 512 on AVX-512) once into bit planes, one plane a sign of a
// match (bit j of a plane: column j of the block has that sign there); a winning column then picks
// its fourteen planes of hits and adds them bit-sliced into a four-bit count of hits for the whole
// block at once. The planes, made once, are the part all results share; a result costs its adds
// and the population counts of the products of its four count planes, from which the number of
// columns with each number of hits follows once a file. The tally is the same as ScoreByBits
// gives. The same pass can take the test's scan of the file from the planes as well.
#include <cstdint>
#include <span>

#include "scrutiny/core/column_scan.h"
#include "scrutiny/core/fast_path.h"
#include "scrutiny/core/hit_count.h"

namespace scrutiny {

// From this many results on, the planes cost less than the counts they spare.
inline constexpr size_t kFewestResultsForPlanes = 2;

// Adds the count of `columns` against winnings[r] to tallies[r]. Pre: the spans have the same size.
void ScoreSeveralByBits(std::span<const screen::PackedColumn> winnings, Bytes columns,
                        std::span<HitTally> tallies);
// The count of several results on the given path: the portable one scores result by result, the
// wider ones by planes. Pre: path <= WidestPath().
void ScoreSeveralByBitsOn(KernelPath path, std::span<const screen::PackedColumn> winnings,
                          Bytes columns, std::span<HitTally> tallies);

// The test's scan of a file and the count of several results over it, in one pass over the
// columns on the vector paths. The scan is the one ScanColumns gives; the tallies are added to
// only where it found no column with code 3 (a file that fails otherwise is counted, for a caller
// that drops the count of a failed test).
ColumnScan ScanAndScoreSeveralByBits(std::span<const screen::PackedColumn> winnings, Bytes columns,
                                     std::span<HitTally> tallies);
ColumnScan ScanAndScoreSeveralByBitsOn(KernelPath path,
                                       std::span<const screen::PackedColumn> winnings,
                                       Bytes columns, std::span<HitTally> tallies);

}  // namespace scrutiny
