#pragma once
// What the plane kernels of several results share (internal to several_scoring): the counts a
// block's planes leave per result, their sum into a tally, and the kernels of each path.
//
// A result's number of hits (0-14) is held bit-sliced in four count planes of weights 1, 2, 4
// and 8. Instead of sorting the columns into fifteen numbers block by block, a block adds the
// population count of each product of the four planes (the columns where all planes of the
// product are set); the number of columns of each number of hits follows from those once per
// file, by inclusion and exclusion. Products of planes cost one AND each, and the sum is linear,
// so the work per block and result is fifteen ANDs and fifteen population counts.
#include <array>
#include <cstdint>
#include <span>

#include "scrutiny/core/column_scan.h"
#include "scrutiny/core/hit_count.h"

namespace scrutiny::planes {

// of[s]: the counted columns where every count plane in the bit set s is set, for s 1 to 14 (all
// four together never are: 14 hits at most). of[0], every counted column, is the same for all
// results and kept apart.
struct ProductCounts {
  std::array<uint64_t, 16> of{};
  uint64_t all_fifteen = 0;  // of[14] (14 hits) with match 15 right as well
};

// Adds to the tally the columns of each number of hits that the products give, of `counted`
// counted columns.
void AddProductCounts(const ProductCounts& products, uint64_t counted, HitTally& tally);

// The block of `block_columns` columns from `first`: in place, or for the last, partial one a
// copy in `last_block` filled up with excluded columns (all bits set), which no count takes;
// `padding` is then the number added.
const uint8_t* BlockFrom(Bytes columns, size_t first, std::span<uint8_t> last_block,
                         size_t block_columns, size_t& padding);
// The test's scan of a file from a plane pass's sums, the padding columns taken back out.
ColumnScan ScanOfSums(uint32_t column_sum, uint64_t all_ones, uint64_t excluded, size_t padding);

// The kernels: the count of every result, and with `scan` the test's scan of the file too. With a
// scan that finds a column with code 3, the tallies are left as they were and the scan is the
// portable one. Pre: the path's instructions are present.
void ScoreByPlanesAvx2(std::span<const screen::PackedColumn> winnings, Bytes columns,
                       std::span<HitTally> tallies, ColumnScan* scan);
// AVX-512 F and BW; with `vector_popcount`, VPOPCNTDQ as well.
void ScoreByPlanesAvx512(bool vector_popcount, std::span<const screen::PackedColumn> winnings,
                         Bytes columns, std::span<HitTally> tallies, ColumnScan* scan);

}  // namespace scrutiny::planes
