#pragma once
// The class of each column for the possible prizes: its errors among the known matches 1-14
// (0-4; more can win nothing), whether its fifteenth match is right when that match is known, and
// its signs in the unknown matches as a number in base 3. Taken in the vector pass of the widest
// path the CPU has, several columns at once; the tally of the classes follows it.
#include <cstdint>
#include <vector>

#include "scrutiny/core/combination_format.h"
#include "scrutiny/core/fast_path.h"

namespace comb1x2 {

inline constexpr uint32_t kMostPossibleErrors = 4;  // 10 hits
inline constexpr uint32_t kErrorClasses = kMostPossibleErrors + 1;

struct ClassRule {
  uint32_t known = 0;       // the known signs (unknown matches hold sign 1)
  uint32_t known_mask = 0;  // the fields of the known matches among 1-14
  bool match15_known = false;
  std::vector<int> unknown;  // match indexes, in match order
  uint32_t signs = 1;        // 3 to the number of unknown matches
  // class = (errors * 2 + fifteenth right) * signs + signs index; `Dump()` for a column that can
  // win nothing (excluded, or too many errors).
  uint32_t Dump() const { return kErrorClasses * 2 * signs; }
};

// The classes of the columns of `columns`, in file order, into `classes` (room for one per whole
// column); gives how many were written. Columns that can win nothing may be left out, or written
// as Dump().
size_t ClassesOf(scrutiny::KernelPath path, const ClassRule& rule, scrutiny::Bytes columns,
                 uint32_t* classes);

}  // namespace comb1x2
