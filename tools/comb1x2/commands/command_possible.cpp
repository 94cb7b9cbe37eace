// comb1x2 possible: the prizes still in reach for every way the unknown matches can end.
#include <ostream>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/scoring/possible_results.h"
#include "comb1x2/text/fault_text.h"

namespace comb1x2 {
namespace {

// The position in this table is the index into PossiblePrizes, so the order must match the one
// PossiblePrizesOf uses.
constexpr int kCategoryHits[kPossibleCategories] = {15, 14, 13, 12, 11, 10};

std::string SignsOf(screen::PackedColumn column) {
  const auto signs = screen::ColumnText(column);
  return std::string(signs.begin(), signs.end());
}

// completions and prizes run in parallel: row j of one belongs to row j of the other. The heading
// and the rows keep the same widths, with each count's cell 12 wide to match 10 spaces and two
// digits in the heading.
void WriteText(std::ostream& out, const std::vector<screen::PackedColumn>& completions,
               const std::vector<PossiblePrizes>& prizes) {
  out << "Resultado        ";
  for (int hits : kCategoryHits) out << std::string(10, ' ') << hits;
  out << "\n";
  for (size_t j = 0; j < completions.size(); ++j) {
    out << SignsOf(completions[j]) << "  ";
    for (uint32_t n : prizes[j]) {
      const std::string count = Grouped(n);
      // A count of 5 characters gets 7 spaces before it. One of 12 or more still gets one space,
      // so that neighbouring numbers do not run together.
      out << std::string(count.size() < 12 ? 12 - count.size() : 1, ' ') << count;
    }
    out << "\n";
  }
}

// Counts go out as plain digits, without Grouped, because a JSON number takes no separators.
void WriteJson(std::ostream& out, const std::vector<screen::PackedColumn>& completions,
               const std::vector<PossiblePrizes>& prizes) {
  out << "[";
  for (size_t j = 0; j < completions.size(); ++j) {
    out << (j > 0 ? ", " : "") << "{\"winning\": \"" << SignsOf(completions[j])
        << "\", \"prizes\": {";
    for (int c = 0; c < kPossibleCategories; ++c)
      out << (c > 0 ? ", " : "") << "\"" << kCategoryHits[c] << "\": " << prizes[j][c];
    out << "}}";
  }
  out << "]\n";
}

int RunPossible(const CommandLine& line, const ToolStreams& io) {
  // The option table checks option values, not words, so the partial column is checked here,
  // before the folder is touched. Each '?' triples the outcomes: two give 9 rows and the limit of
  // six gives 729.
  const auto partial = ParsePartialColumn(line.words[1]);
  if (!partial)
    return UsageError(io, "possible",
                      "la columna parcial debe tener 15 signos 1, X, 2 o ?, como mucho seis ?");
  const unsigned threads = ThreadsOf(line);
  const std::filesystem::path folder = line.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;
  const FolderLock lock = LockFolderForReading(folder, io.err);  // no build changes it meanwhile

  std::vector<uint8_t> table_bytes;
  std::string reason;
  // A table that cannot be loaded ends the command before the columns are walked.
  if (!LoadTableBeforeTheWalk(folder, threads, table_bytes, reason)) return Refused(io, reason);
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  // One count a thread, added together at the end.
  std::vector<PossibleCount> counts(
      threads, StartPossibleCount(*partial, scrutiny::AcceptMismatchTable(table_bytes)));
  // task.worker picks the thread's own count, so the threads share no counter and need no lock
  // while adding. The worker number must stay below threads, the size of counts.
  const FileVisitors add_file{[&](const FileTask& task, WalkStop&) {
                                AddPossibleColumns(counts[task.worker], task.file.columns);
                                return true;
                              },
                              {}};
  // Columns are counted during the test itself, which saves a second pass. The counts therefore
  // include columns seen before a fault, and must not be used unless the test succeeds.
  if (!TestHostCombination(folder, threads, add_file, combination, summary, stop))
    return Refused(io, "combinación no válida: " + stop.reason);
  // counts[0] is the sum, so merging starts at 1; with one thread there is nothing to merge.
  for (unsigned worker = 1; worker < threads; ++worker)
    MergePossibleCount(counts[0], counts[worker]);
  const std::vector<PossiblePrizes> prizes = PossiblePrizesOf(counts[0]);
  // The counts were copied from one starting value, so the completions of the first serve for the
  // merged result.
  if (line.Has("--json"))
    WriteJson(io.out, counts[0].completions, prizes);
  else
    WriteText(io.out, counts[0].completions, prizes);
  return kExitDone;
}

constexpr OptionRow kPossibleOptions[] = {
    {.name = "--json"},
    kThreadsRow,
};

}  // namespace

// The word count is exactly two, which is what lets RunPossible read words[0] and words[1] without
// a test.
extern const CommandForm kPossibleCommand = {
    .name = "possible",
    .run = RunPossible,
    .words = "DIR PARCIAL",
    .word_count = {2, 2, "indique un directorio y la columna parcial"},
    .options = kPossibleOptions,
    .summary = "premios posibles con partidos por jugar (?)",
    .about =
        "PARCIAL son 15 signos 1, X, 2 con '?' en los partidos aún sin resultado (como mucho 6).\n"
        "Escribe, para cada forma de acabar esos partidos (en el orden 1, X, 2), las columnas\n"
        "con 15, 14, 13, 12, 11 y 10 aciertos. Una sola pasada por la combinación.\n",
};

}  // namespace comb1x2
