// comb1x2 stats: what the combination holds, and its fingerprint.
#include <cstdio>
#include <ostream>

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_files.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/scoring/combination_stats.h"
#include "comb1x2/scoring/fingerprint.h"
#include "comb1x2/text/fault_text.h"

namespace comb1x2 {
namespace {

// "33,3%", with the decimal comma.
std::string Share(uint64_t part, uint64_t whole) {
  // Room enough for the longest share, "100.0%", with its terminator.
  char text[16];
  // A combination with no counted columns gives 0.0 instead of a division by zero. The number
  // takes at least five characters, so 1 of 3 gives " 33,3%" and 3 of 3 gives "100,0%", both six
  // wide; WriteSigns counts on that width.
  std::snprintf(text, sizeof text, "%5.1f%%",
                whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  std::string share = text;
  for (char& c : share)
    if (c == '.') c = ',';
  return share;
}

// Aligns the text to the right: "1234" in a width of 12 gets eight spaces. Text that fills the
// width or passes it still gets one space, so it never runs into what stands before it, and the
// comparison keeps the unsigned subtraction from wrapping. The width is counted in bytes.
std::string Padded(const std::string& text, size_t width) {
  return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

void WriteSigns(std::ostream& out, const CombinationStats& stats) {
  // These widths follow from the cells below. A cell is 12 for the count, a space and 6 for the
  // share, 19 in all, and the second and third have one more space in front, which makes 20. Each
  // heading thus ends over the last character of its share; change one width and the other must
  // follow.
  out << "Partido" << Padded("1", 19) << Padded("X", 20) << Padded("2", 20) << "\n";
  for (int match = 0; match < screen::kMatches; ++match) {
    char label[8];
    // Seven wide, the length of "Partido", so the label lines up with the heading and just fits
    // the buffer with its terminator.
    std::snprintf(label, sizeof label, "%7d", match + 1);
    out << label;
    for (screen::SignCode code : {screen::kSign1, screen::kSignX, screen::kSign2}) {
      const uint64_t n = SignCount(stats, match, code);
      out << (code == screen::kSign1 ? "" : " ") << Padded(Grouped(n), 12) << " "
          << Share(n, stats.counted);
    }
    out << "\n";
  }
}

// Figures go out ungrouped, since a thousands separator would break a JSON number. The list of
// signs has one object per match, in match order, so its first entry is match 1.
void WriteJson(std::ostream& out, const CombinationSummary& summary, const CombinationStats& stats,
               const std::string& fingerprint) {
  out << "{\"files\": " << summary.files << ", \"columns\": " << summary.columns
      << ", \"excluded\": " << summary.excluded << ", \"counted\": " << stats.counted
      << ", \"type\": " << summary.type << ", \"signs\": [";
  for (int match = 0; match < screen::kMatches; ++match)
    out << (match > 0 ? ", " : "") << "{\"1\": " << SignCount(stats, match, screen::kSign1)
        << ", \"X\": " << SignCount(stats, match, screen::kSignX)
        << ", \"2\": " << SignCount(stats, match, screen::kSign2) << "}";
  out << "], \"most_all_ones\": " << stats.most_all_ones << ", \"sha256\": \"" << fingerprint
      << "\"}\n";
}

int RunStats(const CommandLine& line, const ToolStreams& io) {
  const unsigned threads = ThreadsOf(line);
  const std::filesystem::path folder = line.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;
  const FolderLock lock = LockFolderForReading(folder, io.err);  // no build changes it meanwhile

  // The signs are counted by each thread for its files; the fingerprint takes the files in order.
  Sha256 sha;
  // Started before the folder is walked, so a hash that cannot be set up is reported without
  // reading any column file.
  if (!StartSha256(sha)) return Refused(io, "no se puede calcular la huella SHA-256");
  // One slot per thread, picked by task.worker, so the threads add up their files without sharing
  // a counter or taking a lock.
  std::vector<CombinationStats> stats(threads);
  // The two visitors differ in what they may touch. The first writes only to its worker's slot, so
  // the order of the files does not matter to it. The second feeds the one shared hash, whose
  // result depends on the order of the bytes, so it must get the files one at a time and in
  // sequence.
  const FileVisitors add_file{[&](const FileTask& task, WalkStop&) {
                                AddColumnFile(stats[task.worker], task.file.columns);
                                return true;
                              },
                              [&](const FileTask& task) { AddToSha256(sha, task.file.bytes); },
                              true};
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  std::string reason;
  HashedFile par;
  par.limit = scrutiny::kParBytesReached;
  // The order of the two calls is part of the fingerprint: the PAR file is hashed first and the
  // column files follow as they are walked. If the PAR file fails, the walk does not start.
  if (!AddFileToSha256(sha, FindFile(folder, kParFileName), reason, &par) ||
      !TestHostCombination(folder, threads, add_file, combination, summary, stop))
    return Refused(io, "combinación no válida: " + (reason.empty() ? stop.reason : reason));
  // The PAR file is read twice, for the fingerprint and for the test: both must be of one file.
  if (static_cast<uint32_t>(par.size) != combination.par_size || par.first != combination.par)
    return Refused(io, std::string("combinación no válida: ") + kParFileName +
                           " ha cambiado mientras se leía");
  // Everything is folded into slot 0, which is the only one read from here on. With one thread the
  // loop does nothing. The walk has ended by now, so no worker is still writing to its slot.
  for (unsigned worker = 1; worker < threads; ++worker) MergeStats(stats[0], stats[worker]);
  const std::string fingerprint = FinishSha256(sha);
  if (line.Has("--json")) {
    WriteJson(io.out, summary, stats[0], fingerprint);
    return kExitDone;
  }
  // The first figures come from the summary of the test, but the counted columns come from the
  // merged statistics, the same total that the shares in WriteSigns are taken from.
  io.out << "Ficheros: " << Grouped(summary.files) << "\n"
         << "Columnas: " << Grouped(summary.columns) << "\n"
         << "Columnas excluidas: " << Grouped(summary.excluded) << "\n"
         << "Columnas escrutadas: " << Grouped(stats[0].counted) << "\n"
         << "Tipo: " << summary.type << "\n";
  WriteSigns(io.out, stats[0]);
  io.out << "Columnas todo -UNOS- en un fichero, como mucho: " << Grouped(stats[0].most_all_ones)
         << "\n"
         << "Huella SHA-256: " << fingerprint << "\n";
  return kExitDone;
}

constexpr OptionRow kStatsOptions[] = {
    {.name = "--json"},
    kThreadsRow,
};

}  // namespace

extern const CommandForm kStatsCommand = {
    .name = "stats",
    .run = RunStats,
    .words = "DIR",
    .word_count = {1, 1, "indique un directorio"},
    .options = kStatsOptions,
    .summary = "estadísticas y huella SHA-256",
    .about =
        "Escribe ficheros, columnas, excluidas y tipo; para cada partido cuántas columnas\n"
        "escrutadas llevan 1, X y 2; el mayor número de columnas todo -UNOS- en un fichero; y la\n"
        "huella SHA-256 de COMB_1X2.PAR y los ficheros de columnas en orden (la misma que da\n"
        "sha256sum de los ficheros unidos), para comprobar que la copia es la del organizador.\n"
        "Con --json, un objeto con \"files\", \"columns\", \"excluded\", \"counted\", \"type\",\n"
        "\"signs\" (por partido), \"most_all_ones\" y \"sha256\".\n",
};

}  // namespace comb1x2
