#pragma once
// Inside the classes pass (possible_classes.h): what its vector loops share. With the unknown
// matches' fields side by side, each run of neighbouring ones is taken with one shift and mask
// and moved to its place in the index; rules of up to kMostLeanRuns runs have lean loops, their
// runs and match 15 fixed at compile time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "comb1x2/scoring/possible_classes.h"
#include "scrutiny/core/column_scan.h"

namespace comb1x2 {

struct FieldRun {
  int shift = 0;      // of its first field
  uint32_t mask = 0;  // of its fields, once shifted
  int place = 0;      // where it goes in the index
};
std::vector<FieldRun> RunsOf(const std::vector<int>& unknown);

inline constexpr size_t kMostLeanRuns = 4;
// The runs of a rule that has a lean loop, else more than kMostLeanRuns.
size_t LeanRunsOf(const ClassRule& rule);

// What a vector loop did: the columns [0, done) classed, `written` classes written, and where the
// scan was taken along, its figures for those columns, or that one of them holds code 3.
struct LeanPass {
  size_t done = 0;
  size_t written = 0;
  bool holds_code_3 = false;
  scrutiny::ColumnScan scan;
};
// The AVX-512 lean loop (with the vector population count where `popcount`). Pre: the rule has a
// lean loop; the CPU has AVX-512 F and BW (and VPOPCNTDQ where `popcount`).
LeanPass LeanClassesAvx512(const ClassRule& rule, bool popcount, bool scan, const uint8_t* bytes,
                           size_t count, uint32_t* classes);

}  // namespace comb1x2
