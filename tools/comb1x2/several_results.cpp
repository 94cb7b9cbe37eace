/*
 * Counts a combination against several results in one walk, and reads those results from a text
 * file or the standard input. CountResults hands the walk a visitor that scores the file in hand
 * for each result in turn and writes straight into that result's tally and listing.
 */
#include "comb1x2/several_results.h"

#include <fstream>

#include "comb1x2/column_text.h"
#include "comb1x2/fault_text.h"

namespace comb1x2 {

// The visitor shares `hits` and `results` without a lock, so it relies on being called for one
// file at a time. If the walk stops early, the files already visited stay counted in `results`.
bool CountResults(const HostCombination& combination, const scrutiny::MismatchTable& table,
                  int min_hits, std::vector<ResultCount>& results, WalkStop& stop) {
  std::vector<PrizedHit> hits;
  const auto count_file = [&](const ColumnFile& file, WalkStop&) {
    for (ResultCount& result : results) {
      if (min_hits == 0) {
        scrutiny::ScoreColumns(table, result.winning, file.columns, result.tally);
        continue;
      }
      // The buffer serves every result and file, and ScoreAndFindPrized only appends to it.
      hits.clear();
      ScoreAndFindPrized(table, result.winning, file.columns, min_hits, result.tally, hits);
      for (const PrizedHit& hit : hits)
        result.prized.push_back({file.k, hit.index + 1,
                                 screen::ColumnFromBytes(file.columns.data() + 4 * hit.index), hit.hits});
    }
    return true;
  };
  return WalkColumnFiles(combination, count_file, stop);
}

namespace {

bool ReadResults(std::istream& in, const std::string& name,
                 std::vector<screen::PackedColumn>& results, std::string& reason) {
  std::string line;
  for (uint64_t number = 1; std::getline(in, line); ++number) {
    const ParsedLine parsed = ParseColumnLine(line);
    if (parsed.kind == LineKind::kSkipped) continue;
    if (parsed.kind == LineKind::kRefused || screen::IsExcluded(parsed.column)) {
      reason =
          name + ", línea " + Grouped(number) + ": no es una columna ganadora de 15 signos 1, X, 2";
      return false;
    }
    results.push_back(parsed.column);
  }
  // The loop ends both at the end of the input and on a read error; only the error sets badbit.
  if (in.bad()) {
    reason = "no se puede leer " + name;
    return false;
  }
  // Input with nothing but comments and blank lines ends here.
  if (results.empty()) {
    reason = name + ": no hay ningún resultado";
    return false;
  }
  return true;
}

}  // namespace

bool ReadResultsFile(const std::string& file, std::istream& standard_input,
                     std::vector<screen::PackedColumn>& results, std::string& reason) {
  if (file == "-") return ReadResults(standard_input, "la entrada estándar", results, reason);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    reason = "no se puede leer " + file;
    return false;
  }
  return ReadResults(in, file, results, reason);
}

}  // namespace comb1x2
