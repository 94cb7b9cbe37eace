#pragma once
// The prize table of a scrutiny, as text for people and as JSON for scripts, and the columns
// that won.
#include <ostream>
#include <string>
#include <vector>

#include "comb1x2/scoring/several_results.h"
#include "scrutiny/core/hit_count.h"

namespace comb1x2 {

// PREMIOS ESCRUTINIO, 15 hits down to 0, counts grouped with '.'.
void WritePrizeTable(std::ostream& out, const scrutiny::HitTally& tally);
// {"columns": N, "prizes": {"15": n, ..., "0": n}}, with "winning" first when given.
std::string PrizeJson(const scrutiny::HitTally& tally, const std::string& winning = "");

// The columns with at least `min_hits` hits: file, position, signs, hits.
void WritePrizedColumns(std::ostream& out, const std::vector<PrizedColumn>& prized, int min_hits);
// [{"file": k, "position": p, "column": "...", "hits": h}, ...]
std::string PrizedJson(const std::vector<PrizedColumn>& prized);

}  // namespace comb1x2
