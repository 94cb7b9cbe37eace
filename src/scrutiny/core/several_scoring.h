#pragma once
// The count of one column file against several winning columns in one pass. The AVX2 path turns
// each block of 256 columns once into bit planes, one plane a sign of a match (bit j of a plane:
// column j of the block has that sign there); a winning column then picks its fourteen planes of
// hits, adds them bit-sliced into a four-bit count of hits for all 256 columns at once, and
// counts the columns of each number of hits with a population count of the planes. The work a
// column costs each result is a few operations, against some twenty on the one-result path; the
// planes, made once, are the part all results share. The tally is the same as ScoreByBits gives.
#include <cstdint>
#include <span>

#include "scrutiny/core/fast_path.h"
#include "scrutiny/core/hit_count.h"

namespace scrutiny {

// From this many results on, the planes cost less than the counts they spare.
inline constexpr size_t kFewestResultsForPlanes = 2;

// Adds the count of `columns` against winnings[r] to tallies[r]. Pre: the spans have the same size.
void ScoreSeveralByBits(std::span<const screen::PackedColumn> winnings, Bytes columns,
                        std::span<HitTally> tallies);
// The count of several results on the given path: the portable one scores result by result, the
// wider ones by planes (AVX2). Pre: path <= WidestPath().
void ScoreSeveralByBitsOn(KernelPath path, std::span<const screen::PackedColumn> winnings,
                          Bytes columns, std::span<HitTally> tallies);

}  // namespace scrutiny
