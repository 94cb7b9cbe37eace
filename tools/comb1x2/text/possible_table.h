#pragma once
// The prizes of every result of the unknown matches, one line (or one JSON object) a result, in
// the order of the results: the table `possible` prints.
#include <ostream>
#include <string>

#include "comb1x2/scoring/possible_results.h"

namespace comb1x2 {

// The 15 signs of a result.
std::string ResultSigns(screen::PackedColumn column);

void WritePossibleTable(std::ostream& out, const PossibleCount& count);
void WritePossibleTableJson(std::ostream& out, const PossibleCount& count);

}  // namespace comb1x2
