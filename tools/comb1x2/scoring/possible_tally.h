#pragma once
// The classes of a combination's columns (possible_classes.h) counted by the threads of the walk.
// While every thread's own counters together stay small, each thread keeps its own, so that no
// thread waits on another's cache lines; a larger table (many unknown matches: 3^14 cells of
// seven rows) is one table that every thread adds to atomically, so that the memory does not
// grow with the threads. The counts are the same either way.
#include <cstdint>
#include <vector>

#include "comb1x2/scoring/possible_classes.h"
#include "scrutiny/core/column_scan.h"

namespace comb1x2 {

struct PossibleTally {
  ClassRule rule;
  std::vector<std::vector<uint32_t>> own;  // by thread, each Dump() + 1; empty when shared
  std::vector<uint32_t> shared;            // Dump() + 1 when shared
};
PossibleTally StartTally(const ClassRule& rule, unsigned threads);
// The columns of one column file, counted by thread `worker`.
void TallyColumns(PossibleTally& tally, unsigned worker, scrutiny::Bytes columns);
// The same, and the test's scan of the file (as ScanColumns gives it) in the same pass. A file
// with code 3 in a column, which the test refuses, leaves the counts as they were.
scrutiny::ColumnScan ScanAndTallyColumns(PossibleTally& tally, unsigned worker,
                                         scrutiny::Bytes columns);
// The columns of every class (Dump() of them: those that can win nothing are not kept), added
// over the threads; the tally is spent.
std::vector<uint32_t> FinishTally(PossibleTally& tally);

}  // namespace comb1x2
