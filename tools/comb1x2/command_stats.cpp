// comb1x2 stats: what the combination holds, and its fingerprint.
#include <cstdio>
#include <ostream>

#include "comb1x2/combination_builder.h"
#include "comb1x2/combination_stats.h"
#include "comb1x2/command_line.h"
#include "comb1x2/folder_lock.h"
#include "comb1x2/fault_text.h"
#include "comb1x2/fingerprint.h"
#include "comb1x2/host_files.h"
#include "comb1x2/host_walk.h"

namespace comb1x2 {
namespace {

// "33,3%", with the decimal comma.
std::string Share(uint64_t part, uint64_t whole) {
  char text[16];
  // Up to 100% the text is six characters wide, as in " 33,3%" or "100,0%", and WriteSigns counts
  // on that width. An empty whole gives "  0,0%" instead of a division by zero.
  std::snprintf(text, sizeof text, "%5.1f%%", whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  std::string share = text;
  for (char& c : share)
    if (c == '.') c = ',';
  return share;
}

std::string Padded(const std::string& text, size_t width) {
  // Text that fills the width or exceeds it still gets one space, so neighbouring figures never
  // run together.
  return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

void WriteSigns(std::ostream& out, const CombinationStats& stats) {
  // The widths follow the rows: 12 for the count, a space and 6 for the share make 19, and the
  // later cells have one more space before them, so 20. "Partido" is as wide as the %7d label.
  // Change them together.
  out << "Partido" << Padded("1", 19) << Padded("X", 20) << Padded("2", 20) << "\n";
  for (int match = 0; match < screen::kMatches; ++match) {
    char label[8];
    std::snprintf(label, sizeof label, "%7d", match + 1);
    out << label;
    for (screen::SignCode code : {screen::kSign1, screen::kSignX, screen::kSign2}) {
      const uint64_t n = SignCount(stats, match, code);
      out << (code == screen::kSign1 ? "" : " ") << Padded(Grouped(n), 12) << " " << Share(n, stats.counted);
    }
    out << "\n";
  }
}

}  // namespace

int RunStats(const Arguments& arguments, const ToolStreams& io) {
  const SplitArguments split = Split(arguments, {}, {});
  if (split.help) return ShowUsage(io, "stats");
  if (!split.error.empty()) return UsageError(io, "stats", split.error);
  if (split.words.size() != 1) return UsageError(io, "stats", "indique un directorio");
  const std::filesystem::path folder = split.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;
  // The test, the walk and the fingerprint each read the folder, so the lock is held in a local
  // until the return. Released earlier, the figures and the fingerprint could describe different
  // combinations.
  const FolderLock lock = LockFolderForReading(folder);  // no build changes it meanwhile

  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  if (!TestHostCombination(folder, combination, summary, stop))
    return Refused(io, "combinación no válida: " + stop.reason);
  CombinationStats stats;
  const auto add_file = [&](const ColumnFile& file, WalkStop&) {
    AddColumnFile(stats, file.columns);
    return true;
  };
  if (!WalkColumnFiles(combination, add_file, stop)) return Refused(io, stop.reason);
  // The PAR file comes first, then the column files by number, so the list does not depend on the
  // order in which the folder holds them. The mismatch table is left out and has no part in the
  // fingerprint.
  std::vector<std::filesystem::path> files = {FindFile(folder, kParFileName)};
  for (uint32_t k = 0; k < summary.files; ++k) files.push_back(FindFile(folder, ColumnFileName(k)));
  std::string fingerprint, reason;
  // Computed before the first line of output, so a file that cannot be read gives a refusal and no
  // partial report.
  if (!Sha256OfFiles(files, fingerprint, reason)) return Refused(io, reason);

  io.out << "Ficheros: " << Grouped(summary.files) << "\n"
         << "Columnas: " << Grouped(summary.columns) << "\n"
         << "Columnas excluidas: " << Grouped(summary.excluded) << "\n"
         << "Columnas escrutadas: " << Grouped(stats.counted) << "\n"
         << "Tipo: " << summary.type << "\n";
  WriteSigns(io.out, stats);
  io.out << "Columnas todo -UNOS- en un fichero, como mucho: " << Grouped(stats.most_all_ones) << "\n"
         << "Huella SHA-256: " << fingerprint << "\n";
  return kExitDone;
}

}  // namespace comb1x2
