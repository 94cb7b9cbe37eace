/*
 * Reads the winning columns and counts a combination against all of them during its test. Worker
 * threads write only to their own tallies and to the slot of the file in hand. The in-order
 * visitor moves each slot's prized columns to the results, and the tallies are added up once the
 * whole walk has succeeded. With no listing asked for, the slots and the ordering are dropped, and
 * the standard table allows the test's scan and the count to share one pass.
 */
#include "comb1x2/scoring/several_results.h"

#include <fstream>

#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/text/bounded_line.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/text/fault_text.h"
#include "scrutiny/core/several_scoring.h"

namespace comb1x2 {
namespace {

bool ReadResults(std::istream& in, const std::string& name,
                 std::vector<screen::PackedColumn>& results, std::string& reason) {
  std::string line;
  uint64_t number = 0;
  for (LineRead read; (read = ReadBoundedLine(in, line)) != LineRead::kEnd;) {
    // Skipped lines count too, so that the number in a refusal is the line's place in the file.
    ++number;
    if (read == LineRead::kTooLong) {
      reason =
          name + ", línea " + Grouped(number) + ": más de " + Grouped(kLongestInputLine) + " bytes";
      return false;
    }
    const ParsedLine parsed = ParseColumnLine(line);
    if (parsed.kind == LineKind::kSkipped) continue;
    if (parsed.kind == LineKind::kRefused || screen::IsExcluded(parsed.column)) {
      reason =
          name + ", línea " + Grouped(number) + ": no es una columna ganadora de 15 signos 1, X, 2";
      return false;
    }
    // Results are appended as they are read: a repeated line gives a second result, and after a
    // refusal the earlier lines are still in the vector.
    results.push_back(parsed.column);
  }
  if (in.bad()) {
    reason = "no se puede leer " + name;
    return false;
  }
  if (results.empty()) {
    reason = name + ": no hay ningún resultado";
    return false;
  }
  return true;
}

}  // namespace

bool TestAndCountResults(const std::filesystem::path& folder, unsigned threads,
                         const scrutiny::MismatchTable& table, int min_hits,
                         std::vector<ResultCount>& results, WalkStop& stop) {
  using Prized = std::vector<std::vector<PrizedColumn>>;  // by result
  // Indexed by thread, then by result, so that the threads count without locks.
  std::vector<std::vector<scrutiny::HitTally>> tallies(
      threads, std::vector<scrutiny::HitTally>(results.size()));
  std::vector<std::vector<PrizedHit>> hits(threads);  // a thread's hits of the file in hand
  // Only a listing keeps columns per slot: without one, many results cost no slots.
  std::vector<Prized> prized_of_slot(min_hits == 0 ? 0 : WindowOf(threads), Prized(results.size()));
  std::vector<screen::PackedColumn> winnings;
  // Keeps the order of `results`: entry r here, in a thread's tallies and in `results` must mean
  // the same result.
  for (const ResultCount& result : results) winnings.push_back(result.winning);
  FileVisitors count{
      [&](const FileTask& task, WalkStop&) {
        for (size_t r = 0; r < results.size(); ++r) {
          scrutiny::HitTally& tally = tallies[task.worker][r];
          if (min_hits == 0) {
            scrutiny::ScoreColumns(table, results[r].winning, task.file.columns, tally);
            continue;
          }
          std::vector<PrizedHit>& found = hits[task.worker];
          // ScoreAndFindPrized appends, so the hits of the previous result or file have to go
          // first.
          found.clear();
          ScoreAndFindPrized(table, results[r].winning, task.file.columns, min_hits, tally, found);
          std::vector<PrizedColumn>& prized = prized_of_slot[task.slot][r];
          // The slots are fewer than the files may be and get used again, so what an earlier file
          // left here is cleared.
          prized.clear();
          for (const PrizedHit& hit : found)
            prized.push_back({task.file.k, hit.index + 1,
                              screen::ColumnFromBytes(task.file.columns.data() + 4 * hit.index),
                              hit.hits});
        }
        return true;
      },
      [&](const FileTask& task) {
        // Appending here and not in the threads keeps each listing in file order, whichever thread
        // finishes first.
        for (size_t r = 0; r < results.size(); ++r) {
          const std::vector<PrizedColumn>& prized = prized_of_slot[task.slot][r];
          results[r].prized.insert(results[r].prized.end(), prized.begin(), prized.end());
        }
      }};
  if (min_hits == 0) count.in_order = nullptr;  // nothing to list: the files need no order
  // With another table the visitor above stays in place and scores each file through ScoreColumns.
  if (min_hits == 0 && table.standard) {
    // The test's scan and the count of every result in one pass over each file.
    count.scan = [&](const FileTask& task) {
      return scrutiny::ScanAndScoreSeveralByBits(winnings, task.file.columns, tallies[task.worker]);
    };
    count.visit = nullptr;
  }
  HostCombination combination;
  CombinationSummary summary;
  // On a failed test no tally reaches `results`, but `prized` may already hold columns of earlier
  // files.
  if (!TestHostCombination(folder, threads, count, combination, summary, stop)) return false;
  for (const auto& by_result : tallies)
    for (size_t r = 0; r < results.size(); ++r) scrutiny::AddTally(results[r].tally, by_result[r]);
  return true;
}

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
