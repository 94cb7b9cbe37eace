#pragma once
// The prize table of a scrutiny, as text for people and as JSON for scripts, and the columns
// that won.
#include <ostream>
#include <string>
#include <vector>

#include "comb1x2/scoring/several_results.h"
#include "scrutiny/core/hit_count.h"

namespace comb1x2 {

// "14 aciertos", "1 acierto": a number of hits in words.
std::string HitsInWords(int hits);
// "15 aciertos" … " 1 acierto " … " 0 aciertos": the label of a category, 11 characters wide
// so that the tables' columns stay aligned.
std::string HitsLabel(int hits);

// How the hits are counted, in one line for under the prize table.
extern const char* const kCountingRule;

// PREMIOS ESCRUTINIO, 15 hits down to 0, counts grouped with '.', then the counting rule.
void WritePrizeTable(std::ostream& out, const scrutiny::HitTally& tally);
// {"columns": N, "prizes": {"15": n, ..., "0": n}}, with "winning" first when given.
std::string PrizeJson(const scrutiny::HitTally& tally, const std::string& winning = "");

// The columns with at least `min_hits` hits: file, position, signs, hits.
void WritePrizedColumns(std::ostream& out, const std::vector<PrizedColumn>& prized, int min_hits);
// [{"file": k, "position": p, "column": "...", "hits": h}, ...]
std::string PrizedJson(const std::vector<PrizedColumn>& prized);

}  // namespace comb1x2
