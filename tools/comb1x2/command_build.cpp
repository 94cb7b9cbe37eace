// comb1x2 build: the columns of the text on the input written as a combination.
#include <algorithm>
#include <ostream>

#include "comb1x2/column_text.h"
#include "comb1x2/combination_builder.h"
#include "comb1x2/command_line.h"
#include "comb1x2/fault_text.h"
#include "comb1x2/host_files.h"
#include "scrutiny/combination_format.h"
#include "scrutiny/mismatch_table.h"

namespace comb1x2 {
namespace {

constexpr uint32_t kMostExcluded = 0xFFFF;  // the PAR file counts them in 16 bits

// Why the combination test would refuse these columns, or "".
std::string RefusalOf(const std::vector<screen::PackedColumn>& columns) {
  // The checks go from the whole to the parts, and the first that fails gives the message.
  if (columns.empty()) return "no hay ninguna columna";
  const uint32_t excluded = CountExcluded(columns);
  if (excluded > kMostExcluded)
    return Grouped(excluded) + " columnas excluidas (como mucho " + Grouped(kMostExcluded) + ")";
  // The all-ones limit holds for each column file, not for the whole combination, so the columns
  // are taken in the blocks that fill one file. The min ends the last block at the last column
  // when it is not full.
  for (size_t first = 0; first < columns.size(); first += scrutiny::kColumnsPerFullFile) {
    const auto end = columns.begin() + std::min(columns.size(), first + scrutiny::kColumnsPerFullFile);
    // A packed value of 0 is the column with all its signs 1.
    const auto all_ones = std::count(columns.begin() + first, end, 0u);
    if (all_ones > scrutiny::kMaxAllOnesPerFile)
      return ColumnFileName(static_cast<uint32_t>(first / scrutiny::kColumnsPerFullFile)) + " tendría " +
             Grouped(all_ones) + " columnas todo -UNOS- (como mucho 50)";
  }
  return "";
}

}  // namespace

// Arguments, folder and columns are checked in that order, and WriteFilesBeside is reached only
// once all have passed, so refused input replaces no file of the folder.
int RunBuild(const Arguments& arguments, const ToolStreams& io) {
  const SplitArguments split = Split(arguments, {"--type"}, {});
  if (split.help) return ShowUsage(io, "build");
  if (!split.error.empty()) return UsageError(io, "build", split.error);
  if (split.words.size() != 1) return UsageError(io, "build", "indique un directorio");
  uint16_t type = 1;
  if (split.options.contains("--type")) {
    // An option without a value becomes "" here and is refused like any other wrong type.
    const std::string value = split.options.at("--type").value_or("");
    if (value != "0" && value != "1") return UsageError(io, "build", "el tipo debe ser 0 o 1");
    // The test above leaves exactly one character, so '1' - '0' gives 1.
    type = static_cast<uint16_t>(value[0] - '0');
  }
  const std::filesystem::path folder = split.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;

  const ReadColumns read = ReadColumnText(io.in, scrutiny::kMaxColumns);
  if (!read.refusal.empty()) return Refused(io, "columnas no válidas: " + read.refusal);
  if (const std::string refusal = RefusalOf(read.columns); !refusal.empty())
    return Refused(io, "columnas no válidas: " + refusal);

  const CombinationFiles files = EncodeCombination(read.columns, type);
  // The names go in as mismatch table, column files by number, then the PAR file; keep that order
  // when adding a file.
  std::vector<NamedBytes> named;
  const auto& table = scrutiny::StandardMismatchTable();
  named.push_back({kTableFileName, table});
  for (uint32_t k = 0; k < files.column_files.size(); ++k)
    named.push_back({ColumnFileName(k), files.column_files[k]});
  named.push_back({kParFileName, files.par});  // last: it makes the new files one combination
  std::string reason;
  // A failed write returns here, before the removal below, so the column files of the earlier
  // combination are not deleted for a build that did not succeed.
  if (!WriteFilesBeside(folder, named, reason)) return Refused(io, reason);

  // Column files of an earlier, longer combination would only mislead.
  for (uint32_t k = static_cast<uint32_t>(files.column_files.size()); k < scrutiny::kMaxColumnFiles; ++k) {
    // With 3 new files, numbers 3 to kMaxColumnFiles - 1 are removed. Most are usually absent,
    // which is no error for remove; a file that cannot be deleted does not change the exit status
    // either.
    std::error_code ignored;
    std::filesystem::remove(folder / ColumnFileName(k), ignored);
  }
  io.out << "Combinación escrita: " << Counted(files.column_files.size(), "fichero", "ficheros")
         << ", " << Counted(read.columns.size(), "columna", "columnas") << ", "
         << Counted(CountExcluded(read.columns), "excluida", "excluidas") << ", tipo " << type << "\n";
  return kExitDone;
}

}  // namespace comb1x2
