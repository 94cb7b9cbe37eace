// comb1x2 guarantee: for every result a forecast (and its conditions) allows, the best category
// the combination reaches; how often each one is reached, and the worst case.
#include <charconv>
#include <cstdio>
#include <ostream>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/commands/forecast_options.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/generator/guarantee_search.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/text/fault_text.h"
#include "comb1x2/text/json_text.h"

namespace comb1x2 {
namespace {

// Measures how well a combination covers the results of a forecast. ReadCoverage tests the folder
// and marks its counted columns in one pass, MeasureDistances then prepares that coverage, and
// CountGuarantee goes through the allowed results to tally the best category of each and find the
// worst. The order is fixed, as each step works on what the one before left in `coverage`.
// RunGuarantee reads the forecast and conditions first, so bad usage is refused before the
// combination is walked.
constexpr char kCommand[] = "guarantee";
// The highest N that --worst takes; CheckWorst tests against it and names it in its message.
constexpr uint64_t kMostWorst = 1000000;
// Bounds the memory of the marking: at 1.8 MB a thread, 64 threads take about 115 MB.
constexpr unsigned kMostMarkingThreads = 64;

// "1,2 %", with the decimal comma; a part that is not all or none never shows as "100 %" or
// "0 %", but as "más de 99,9 %" or "menos de 0,1 %".
std::string Percent(uint64_t part, uint64_t whole) {
  // Tested first, so that 0 of 0 also ends here and the division below never has a zero divisor.
  if (part == whole) return "100 %";
  if (part == 0) return "0 %";
  const double share = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  // Below 0.05 one decimal would round to 0.0: 1 of 3,000 is 0.033 and shows as "menos de 0,1 %".
  // In the same way 2,999 of 3,000 is 99.967, which would round to 100.0 without the next line.
  if (share < 0.05) return "menos de 0,1 %";
  if (share >= 99.95) return "más de 99,9 %";
  // Room enough: after the two tests above the longest text is like "99.9 %", six characters and
  // the closing null.
  char text[16];
  std::snprintf(text, sizeof text, "%.1f %%", share);
  std::string shown = text;
  // 1 of 8 is printed as "12.5 %" and leaves as "12,5 %".
  for (char& c : shown)
    if (c == '.') c = ',';
  return shown;
}

// Category 15 is not fifteen plain hits but 14 with the fifteenth match right as well, so it gets
// a name of its own.
std::string CategoryName(int category) {
  return category == 15 ? "15 (14 aciertos y el 15)" : Counted(category, "acierto", "aciertos");
}

// Goes from 15 down to the worst category and adds up as it goes. With 10 results, 2 at 15, 3 at
// 14 and 5 at 13, the running share reads 20,0 %, 50,0 % and 100 %, and the guarantee is 13. The
// same loop gathers the one-line summary, written after the table.
void TextReport(std::ostream& out, const Coverage& coverage, const GuaranteeCount& count) {
  out << "Columnas escrutadas: " << Grouped(coverage.columns) << "\n"
      << "Resultados del pronóstico: " << Grouped(count.results) << "\n";
  uint64_t reached = 0;
  std::string summary;
  for (int c = 15; c >= count.worst; --c) {
    reached += count.by_category[c];
    // The extra blank keeps one-digit categories in line with the two-digit ones.
    out << "  " << (c < 10 ? " " : "") << c << ": " << Grouped(count.by_category[c])
        << " resultados (" << Percent(count.by_category[c], count.results) << "), " << c
        << " o más en " << Percent(reached, count.results) << "\n";
    summary += c == 15 ? "15 en " + Percent(reached, count.results) + " de los resultados"
                       : ", " + std::to_string(c) + " o más en " + Percent(reached, count.results);
  }
  out << summary << "\n"
      << "Garantía: " << CategoryName(count.worst) << "\n";
  if (count.worst_results.empty()) return;
  out << "Resultados con " << CategoryName(count.worst) << ":\n";
  for (const screen::PackedColumn result : count.worst_results)
    out << "  " << ColumnLine(result) << "\n";
}

// Unlike the text form it lists the sixteen categories from 15 to 0, also those below the worst,
// so a reader finds the same keys whatever the result.
void JsonReport(std::ostream& out, const Coverage& coverage, const GuaranteeCount& count) {
  out << "{\"columns\": " << coverage.columns << ", \"results\": " << count.results
      << ", \"guarantee\": " << count.worst << ", \"categories\": {";
  for (int c = 15; c >= 0; --c)
    out << (c == 15 ? "" : ", ") << "\"" << c << "\": " << count.by_category[c];
  out << "}, \"worst\": [";
  for (size_t i = 0; i < count.worst_results.size(); ++i)
    out << (i ? ", " : "") << JsonString(ColumnLine(count.worst_results[i]));
  out << "]}\n";
}

// The combination's counted columns, read in one pass on the threads, each marking the columns
// of its files in marks of its own. false after the message.
bool ReadCoverage(const ToolStreams& io, const std::filesystem::path& folder, unsigned threads,
                  Coverage& coverage) {
  // One set of marks per thread, picked by `task.worker`, so the threads need no lock among
  // themselves. The vector must outlive the walk, since the visitor holds it by reference.
  std::vector<ColumnMarks> marks(threads);
  const FileVisitors mark_file{[&](const FileTask& task, WalkStop&) {
                                 MarkColumnBytes(marks[task.worker], task.file.columns);
                                 return true;
                               },
                               nullptr, false};
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  // The marking rides on the combination test, so the files are walked once; marks from a walk
  // that fails are dropped with the vector.
  if (!TestHostCombination(folder, threads, mark_file, combination, summary, stop)) {
    Refused(io, "combinación no válida: " + stop.reason);
    return false;
  }
  // After the walk, when no thread is marking any more.
  JoinMarks(coverage, marks, threads);
  if (coverage.columns != 0) return true;
  Refused(io, "la combinación no tiene columnas que se escruten: todas están excluidas");
  return false;
}

// Accepts digits alone. from_chars takes no sign or leading blank for an unsigned number, reports
// an empty or overflowing value as a fault, and stops at the x of "12x", which the comparison with
// the end of the text catches.
std::string CheckWorst(const std::string& value) {
  uint64_t worst = 0;
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), worst);
  return fault == std::errc() && end == value.data() + value.size() && worst <= kMostWorst
             ? ""
             : "--worst va de 0 a " + Grouped(kMostWorst);
}

int RunGuarantee(const CommandLine& line, const ToolStreams& io) {
  // Each reading thread marks 1.8 MB of its own.
  const unsigned threads = std::min(ThreadsOf(line), kMostMarkingThreads);
  // std::stoul cannot throw here, because CheckWorst has already passed the value. Without the
  // option, 0 asks for no list of results.
  const size_t worst = line.Has("--worst") ? std::stoul(line.Value("--worst")) : 0;
  const std::filesystem::path folder = line.words[0];
  Forecast forecast;
  Conditions conditions;
  // The first word is the folder; the rest, perhaps none, are the forecast.
  const std::vector<std::string> forecast_words(line.words.begin() + 1, line.words.end());
  if (const int status = ReadForecastOptions(line, forecast_words, io, kCommand, forecast);
      status != kExitDone)
    return status;
  if (const int status = ReadConditionOptions(line, io, kCommand, conditions); status != kExitDone)
    return status;
  if (!FolderExists(io, folder)) return kExitRefused;
  const FolderLock lock = LockFolderForReading(folder, io.err);  // no build changes it meanwhile

  Coverage coverage;
  if (!ReadCoverage(io, folder, threads, coverage)) return kExitRefused;
  // Has to come between the joining of the marks and the count, which works on the measured
  // coverage.
  MeasureDistances(coverage, threads);
  const GuaranteeCount count = CountGuarantee(coverage, forecast, conditions, worst, threads);
  // Conditions can exclude all results of a forecast; there is then no worst result to speak of,
  // and no report is written.
  if (count.results == 0)
    return Refused(io, "ningún resultado del pronóstico pasa las condiciones");
  if (line.Has("--json"))
    JsonReport(io.out, coverage, count);
  else
    TextReport(io.out, coverage, count);
  return kExitDone;
}

// The forecast and condition rows are the shared ones that develop uses, so both commands take
// them in the same form.
constexpr OptionRow kGuaranteeOptions[] = {
    kForecastRow,
    kConditionsRow,
    kConditionRow,
    kTolerateRow,
    {.name = "--worst",
     .value = "N",
     .check = CheckWorst,
     .help = "lista hasta N resultados en los que se da la garantía"},
    {.name = "--json", .help = "un objeto JSON"},
    kThreadsRow,
};

}  // namespace

// From 1 to 16 words: the folder, plus up to one word for each of the 15 matches. The folder alone
// is allowed because the forecast can come from --forecast.
extern const CommandForm kGuaranteeCommand = {
    .name = "guarantee",
    .run = RunGuarantee,
    .words = "DIR [PRONÓSTICO]",
    .word_count = {1, 16, "indique un directorio y el pronóstico"},
    .options = kGuaranteeOptions,
    .summary = "la garantía de una combinación para los resultados de un pronóstico",
    .about =
        "Para cada resultado que permiten el pronóstico y sus condiciones (como en develop),\n"
        "la mejor categoría que alcanza la combinación de DIR con sus columnas no excluidas:\n"
        "los aciertos en los partidos 1-14, y 15 cuando son 14 y se acierta también el 15.\n"
        "Escribe cuántos resultados tienen cada categoría y cuántos esa o más, y la garantía:\n"
        "la categoría del peor resultado. Exacto, aunque sean los 3^15 resultados.\n"
        "Con --json, un objeto con \"columns\", \"results\", \"guarantee\", \"categories\"\n"
        "(de \"15\" a \"0\") y \"worst\".\n",
};

}  // namespace comb1x2
