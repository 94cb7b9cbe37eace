// comb1x2 develop: the columns of a forecast's development that its conditions keep, written as
// text or straight into a combination, with what each condition removed.
#include <ostream>

#include "comb1x2/commands/build_output.h"
#include "comb1x2/commands/forecast_options.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/generator/development_search.h"
#include "comb1x2/text/column_stream.h"
#include "comb1x2/text/fault_text.h"
#include "comb1x2/text/json_text.h"

namespace comb1x2 {
namespace {

constexpr char kCommand[] = "develop";

std::string GroupLabel(const ConditionGroup& group, size_t index) {
  return "grupo " + std::to_string(index + 1) + " (" + group.text + ", " +
         Counted(group.conditions.size(), "condición", "condiciones") + ")";
}

void TextReport(std::ostream& out, const Conditions& conditions, const DevelopmentCount& count) {
  out << "Desarrollo: " << Counted(count.development, "columna", "columnas") << "\n";
  for (size_t i = 0; i < conditions.must.size(); ++i)
    out << "  quita " << Grouped(count.removed_by_must[i]) << ": " << conditions.must[i].text
        << "\n";
  for (size_t g = 0; g < conditions.groups.size(); ++g)
    out << "  quita " << Grouped(count.removed_by_group[g]) << ": "
        << GroupLabel(conditions.groups[g], g) << "\n";
  out << "Quedan " << Counted(count.kept, "columna", "columnas") << "\n";
}

void JsonReport(std::ostream& out, const Conditions& conditions, const DevelopmentCount& count) {
  out << "{\"development\": " << count.development << ", \"kept\": " << count.kept
      << ", \"removed\": [";
  for (size_t i = 0; i < conditions.must.size(); ++i)
    out << (i ? ", " : "") << "{\"condition\": " << JsonString(conditions.must[i].text)
        << ", \"columns\": " << count.removed_by_must[i] << "}";
  out << "], \"groups\": [";
  for (size_t g = 0; g < conditions.groups.size(); ++g)
    out << (g ? ", " : "") << "{\"group\": " << JsonString(conditions.groups[g].text)
        << ", \"tolerance\": " << conditions.groups[g].tolerance
        << ", \"conditions\": " << conditions.groups[g].conditions.size()
        << ", \"columns\": " << count.removed_by_group[g] << "}";
  out << "]}\n";
}

bool TargetOptions(const SplitArguments& split, const ToolStreams& io, CombinationTarget& target) {
  target.folder = *split.options.at("--into");
  if (split.options.contains("--type")) {
    const std::string value = split.options.at("--type").value_or("");
    if (value != "0" && value != "1") {
      UsageError(io, kCommand, "el tipo debe ser 0 o 1");
      return false;
    }
    target.type = static_cast<uint16_t>(value[0] - '0');
  }
  target.force = split.options.contains("--force");
  if (split.options.contains("--no-wait")) target.wait = LockWait::kNoWait;
  return true;
}

}  // namespace

int RunDevelop(const Arguments& arguments, const ToolStreams& io) {
  Arguments rest = arguments;
  std::vector<std::string> condition_texts;
  if (!TakeRepeated(rest, "--condition", condition_texts))
    return UsageError(io, kCommand, "falta el valor de --condition");
  const SplitArguments split =
      Split(rest, {"--forecast", "--conditions", "--tolerate", "--into", "--type", "--threads"},
            {"--force", "--no-wait", "--json"});
  if (split.help) return ShowUsage(io, kCommand);
  if (!split.error.empty()) return UsageError(io, kCommand, split.error);
  const bool into = split.options.contains("--into");
  for (const char* option : {"--type", "--force", "--no-wait"})
    if (!into && split.options.contains(option))
      return UsageError(io, kCommand, std::string(option) + " solo va con --into");
  CombinationTarget target;
  unsigned threads = 1;
  if (into && !TargetOptions(split, io, target)) return kExitUsage;
  if (!ThreadsOption(split, io, kCommand, threads)) return kExitUsage;

  Forecast forecast;
  Conditions conditions;
  if (const int status = ReadForecastOptions(split, split.words, io, kCommand, forecast);
      status != kExitDone)
    return status;
  if (const int status = ReadConditionOptions(split, condition_texts, io, kCommand, conditions);
      status != kExitDone)
    return status;
  if (into && !TargetTakesTheBuild(io, target)) return kExitRefused;

  const std::vector<screen::PackedColumn> kept = KeptColumns(forecast, conditions, threads);
  const DevelopmentCount count = CountRemovals(forecast, conditions, kept.size(), threads);
  // The columns go to the output as text, so the report goes beside them to the errors; written
  // into a combination, the report is the output.
  std::ostream& report = into ? io.out : io.err;
  if (split.options.contains("--json"))
    JsonReport(report, conditions, count);
  else
    TextReport(report, conditions, count);
  if (kept.empty())
    return Refused(io, into ? "ninguna columna pasa las condiciones: no se escribe la combinación"
                            : "ninguna columna pasa las condiciones");
  if (into) return WriteColumnsAsCombination(io, target, kept);
  if (!WriteColumnLines(io.out, kept) || !io.out.flush())
    return Refused(io, "no se pueden escribir las columnas");
  return kExitDone;
}

}  // namespace comb1x2
