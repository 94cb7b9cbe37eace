/*
 * Chooses how a file is counted against several winning columns: by a plane kernel in one pass, or
 * result by result. The functions that take a path fall back when ScoreByPlanesOn returns false;
 * the two without one take ActivePath() and hold the number of results against
 * kFewestResultsForPlanes first.
 */
#include "scrutiny/core/several_scoring.h"

#include "scrutiny/core/fast_scoring.h"
#include "scrutiny/core/hit_planes.h"

namespace scrutiny {
namespace {

void ScoreResultByResult(KernelPath path, std::span<const screen::PackedColumn> winnings,
                         Bytes columns, std::span<HitTally> tallies) {
  for (size_t r = 0; r < winnings.size(); ++r)
    ScoreByBitsOn(path, winnings[r], columns, tallies[r]);
}

// The plane kernel of a vector path, with the scan where `scan` is given. false on the portable
// path, which has none.
bool ScoreByPlanesOn(KernelPath path, std::span<const screen::PackedColumn> winnings, Bytes columns,
                     std::span<HitTally> tallies, ColumnScan* scan) {
  switch (path) {
    case KernelPath::kAvx512:
    case KernelPath::kAvx512Popcount:
      planes::ScoreByPlanesAvx512(path == KernelPath::kAvx512Popcount, winnings, columns, tallies,
                                  scan);
      return true;
    case KernelPath::kAvx2:
      planes::ScoreByPlanesAvx2(winnings, columns, tallies, scan);
      return true;
    case KernelPath::kPortable: break;
  }
  // Nothing has been written to the tallies or the scan here, so the caller can do the whole count
  // itself.
  return false;
}

}  // namespace

void ScoreSeveralByBitsOn(KernelPath path, std::span<const screen::PackedColumn> winnings,
                          Bytes columns, std::span<HitTally> tallies) {
  // With no scan asked for, the AVX-512 kernel does not test for code 3, and a column holding it
  // goes unreported.
  if (!ScoreByPlanesOn(path, winnings, columns, tallies, nullptr))
    ScoreResultByResult(path, winnings, columns, tallies);
}

void ScoreSeveralByBits(std::span<const screen::PackedColumn> winnings, Bytes columns,
                        std::span<HitTally> tallies) {
  const KernelPath path = ActivePath();
  if (winnings.size() >= kFewestResultsForPlanes)
    return ScoreSeveralByBitsOn(path, winnings, columns, tallies);
  ScoreResultByResult(path, winnings, columns, tallies);
}

ColumnScan ScanAndScoreSeveralByBitsOn(KernelPath path,
                                       std::span<const screen::PackedColumn> winnings,
                                       Bytes columns, std::span<HitTally> tallies) {
  ColumnScan scan;
  if (ScoreByPlanesOn(path, winnings, columns, tallies, &scan)) return scan;
  scan = ScanColumnsOn(path, columns);
  // The scan must come first: scoring adds straight to the tallies, which a file with an invalid
  // column has to leave unchanged.
  if (!scan.first_invalid) ScoreResultByResult(path, winnings, columns, tallies);
  return scan;
}

ColumnScan ScanAndScoreSeveralByBits(std::span<const screen::PackedColumn> winnings, Bytes columns,
                                     std::span<HitTally> tallies) {
  const KernelPath path = ActivePath();
  if (winnings.size() >= kFewestResultsForPlanes)
    return ScanAndScoreSeveralByBitsOn(path, winnings, columns, tallies);
  // Below the threshold of 2, a single result still gets scan and count together; with no results
  // only the scan remains.
  if (winnings.size() == 1) return ScanAndScoreByBitsOn(path, winnings[0], columns, tallies[0]);
  return ScanColumnsOn(path, columns);
}

}  // namespace scrutiny
