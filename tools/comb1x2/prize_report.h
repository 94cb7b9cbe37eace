#pragma once
// The prize table of a scrutiny, as text for people and as JSON for scripts.
#include <ostream>
#include <string>

#include "scrutiny/hit_count.h"

namespace comb1x2 {

// PREMIOS ESCRUTINIO, 15 hits down to 0, counts grouped with '.'.
void WritePrizeTable(std::ostream& out, const scrutiny::HitTally& tally);
// {"columns": N, "prizes": {"15": n, ..., "0": n}}, with "winning" first when given.
std::string PrizeJson(const scrutiny::HitTally& tally, const std::string& winning = "");

}  // namespace comb1x2
