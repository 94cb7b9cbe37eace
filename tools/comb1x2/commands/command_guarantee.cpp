// comb1x2 guarantee: for every result a forecast (and its conditions) allows, the best category
// the combination reaches; how often each one is reached, and the worst case.
#include <charconv>
#include <cstdio>
#include <ostream>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/commands/forecast_options.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/generator/guarantee_search.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/text/fault_text.h"
#include "comb1x2/text/json_text.h"

namespace comb1x2 {
namespace {

constexpr char kCommand[] = "guarantee";
constexpr uint64_t kMostWorst = 1000000;

// "1,2 %", with the decimal comma; never "100 %" nor "0 %" for a part that is not all or none.
std::string Percent(uint64_t part, uint64_t whole) {
  if (part == whole) return "100 %";
  if (part == 0) return "0 %";
  double share = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  share = std::clamp(share, 0.1, 99.9);
  char text[16];
  std::snprintf(text, sizeof text, "%.1f %%", share);
  std::string shown = text;
  for (char& c : shown)
    if (c == '.') c = ',';
  return shown;
}

std::string CategoryName(int category) {
  return category == 15 ? "15 (14 aciertos y el 15)" : Counted(category, "acierto", "aciertos");
}

void TextReport(std::ostream& out, const Coverage& coverage, const GuaranteeCount& count) {
  out << "Columnas escrutadas: " << Grouped(coverage.columns) << "\n"
      << "Resultados del pronóstico: " << Grouped(count.results) << "\n";
  uint64_t reached = 0;
  std::string summary;
  for (int c = 15; c >= count.worst; --c) {
    reached += count.by_category[c];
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

// The combination's counted columns, read in one pass on the threads. false after the message.
bool ReadCoverage(const ToolStreams& io, const std::filesystem::path& folder, unsigned threads,
                  Coverage& coverage) {
  std::vector<uint64_t> added(threads, 0);
  const FileVisitors add_file{[&](const FileTask& task, WalkStop&) {
                                AddColumnBytes(coverage, task.file.columns, added[task.worker]);
                                return true;
                              },
                              nullptr, false};
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  if (!TestHostCombination(folder, threads, add_file, combination, summary, stop)) {
    Refused(io, "combinación no válida: " + stop.reason);
    return false;
  }
  for (const uint64_t n : added) coverage.columns += n;
  if (coverage.columns != 0) return true;
  Refused(io, "la combinación no tiene columnas que se escruten: todas están excluidas");
  return false;
}

}  // namespace

int RunGuarantee(const Arguments& arguments, const ToolStreams& io) {
  Arguments rest = arguments;
  std::vector<std::string> condition_texts;
  if (!TakeRepeated(rest, "--condition", condition_texts))
    return UsageError(io, kCommand, "falta el valor de --condition");
  const SplitArguments split =
      Split(rest, {"--forecast", "--conditions", "--tolerate", "--worst", "--threads"}, {"--json"});
  if (split.help) return ShowUsage(io, kCommand);
  if (!split.error.empty()) return UsageError(io, kCommand, split.error);
  if (split.words.empty()) return UsageError(io, kCommand, "indique un directorio");
  unsigned threads = 1;
  if (!ThreadsOption(split, io, kCommand, threads)) return kExitUsage;
  uint64_t worst = 0;
  if (const auto found = split.options.find("--worst"); found != split.options.end()) {
    const std::string& text = *found->second;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), worst);
    if (fault != std::errc() || end != text.data() + text.size() || worst > kMostWorst)
      return UsageError(io, kCommand, "--worst va de 0 a " + Grouped(kMostWorst));
  }
  const std::filesystem::path folder = split.words[0];
  Forecast forecast;
  Conditions conditions;
  const std::vector<std::string> forecast_words(split.words.begin() + 1, split.words.end());
  if (const int status = ReadForecastOptions(split, forecast_words, io, kCommand, forecast);
      status != kExitDone)
    return status;
  if (const int status = ReadConditionOptions(split, condition_texts, io, kCommand, conditions);
      status != kExitDone)
    return status;
  if (!FolderExists(io, folder)) return kExitRefused;
  const FolderLock lock = LockFolderForReading(folder);  // no build changes it meanwhile

  Coverage coverage;
  if (!ReadCoverage(io, folder, threads, coverage)) return kExitRefused;
  MeasureDistances(coverage, threads);
  const GuaranteeCount count = CountGuarantee(coverage, forecast, conditions, worst, threads);
  if (count.results == 0)
    return Refused(io, "ningún resultado del pronóstico pasa las condiciones");
  if (split.options.contains("--json"))
    JsonReport(io.out, coverage, count);
  else
    TextReport(io.out, coverage, count);
  return kExitDone;
}

}  // namespace comb1x2
