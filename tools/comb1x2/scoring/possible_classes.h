#pragma once
// The class of each column for the possible prizes: its errors among the known matches 1-14
// (0-4; more can win nothing), its signs in the unknown matches 1-14 as a number in base 3 (the
// first unknown match the most significant digit), and, for a column without errors, what its
// fifteenth match says: right or wrong when that match is known, its sign when it is not. Taken
// in the vector pass of the widest path the CPU has, several columns at once; the tally of the
// classes follows it. A code 3 (which the test refuses before any column is classed) counts as
// sign 2, the same on every path, so that no class falls outside the counters.
#include <cstdint>
#include <vector>

#include "scrutiny/core/column_scan.h"
#include "scrutiny/core/combination_format.h"
#include "scrutiny/core/fast_path.h"

namespace comb1x2 {

inline constexpr uint32_t kMostPossibleErrors = 4;  // 10 hits

struct ClassRule {
  uint32_t known = 0;         // the known signs (unknown matches hold sign 1)
  uint32_t known_mask = 0;    // the fields of the known matches among 1-14
  bool match15_known = true;  // else its sign is part of the class of a column without errors
  std::vector<int> unknown;   // the unknown matches among 1-14 (indexes 0-13), in match order
  // The signs index: a number in base 3 (3^unknown cells), or, for a few unknown matches, their
  // fields side by side, the first unknown match in the lowest bits (4^unknown cells): a shift
  // and a mask a run of neighbouring unknown matches, where base 3 costs a step each.
  bool fields_side_by_side = false;
  uint32_t cells = 1;

  // The rows of classes: first those of the columns without errors (fifteenth wrong and right,
  // or fifteenth 1, X and 2), then one for each error count 1 to kMostPossibleErrors.
  uint32_t ExactRows() const { return match15_known ? 2 : 3; }
  uint32_t Rows() const { return ExactRows() + kMostPossibleErrors; }
  // class = row * cells + signs index; `Dump()` for a column that can win nothing (excluded, or
  // too many errors).
  uint32_t Dump() const { return Rows() * cells; }
};

// Up to this many unknown matches among 1-14 the fields are taken side by side.
inline constexpr size_t kMostSideBySide = 7;

// The rule for the unknown matches among 1-14 of `unknown` (0-14, in match order); the rest of
// the rule as given.
ClassRule WithUnknownMatches(ClassRule rule, const std::vector<int>& unknown);

// Counts by class (Dump() of them) of a rule with the fields side by side, as the counts by
// class of the same rule in base 3 (a code 3, refused by the test before, counting as 2).
std::vector<uint32_t> InBaseThree(const ClassRule& rule, std::vector<uint32_t> counts);
ClassRule InBaseThree(ClassRule rule);

// The classes of the columns of `columns`, in file order, into `classes` (room for one per whole
// column); gives how many were written. Columns that can win nothing may be left out, or written
// as Dump().
size_t ClassesOf(scrutiny::KernelPath path, const ClassRule& rule, scrutiny::Bytes columns,
                 uint32_t* classes);

// The same classes, and the test's scan of the same columns as ScanColumns gives it, in one pass
// over them where the path has one. Where a column without the mark holds code 3, the scan tells
// the first as ScanColumns does and no class is written (0).
size_t ScanAndClassesOf(scrutiny::KernelPath path, const ClassRule& rule, scrutiny::Bytes columns,
                        uint32_t* classes, scrutiny::ColumnScan& scan);

}  // namespace comb1x2
