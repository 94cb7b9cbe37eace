/*
 * Turns the forecast and condition arguments of a command into a Forecast and a Conditions value.
 * Both readers follow one pattern: find the source, read it within a size limit, parse it, and
 * report a failure with its place in the text. They return kExitDone on success and otherwise the
 * status of an error already reported, so the caller has only to pass it on. A forecast has a
 * single source, while conditions from a file and from the command line are added together.
 */
#include "comb1x2/commands/forecast_options.h"

#include <charconv>
#include <sstream>

#include "comb1x2/text/column_text.h"
#include "comb1x2/text/dos_text.h"
#include "comb1x2/text/fault_text.h"

namespace comb1x2 {
namespace {

// A forecast file is 15 short lines and comments; a conditions file a few hundred lines.
constexpr size_t kForecastFileLimit = 64 * 1024;
constexpr size_t kConditionsFileLimit = 1024 * 1024;

// Used in messages only, so that "-" is not shown as a file name.
std::string NameOf(const std::string& file) { return file == "-" ? "la entrada estándar" : file; }

}  // namespace

// from_chars skips no spaces and takes no sign, and reports empty or overflowing text as a fault.
// Comparing the end makes it use the whole value: "7" passes, while "7x", "-1" and "100" do not.
std::string CheckTolerance(const std::string& value) {
  uint32_t k = 0;
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), k);
  return fault == std::errc() && end == value.data() + value.size() && k <= 99
             ? ""
             : "--tolerate va de 0 a 99";
}

int ReadForecastOptions(const CommandLine& line, const std::vector<std::string>& words,
                        const ToolStreams& io, const std::string& command, Forecast& forecast) {
  const bool from_file = line.Has("--forecast");
  if (from_file && !words.empty())
    return UsageError(io, command, "el pronóstico va en la orden o en --forecast, no en los dos");
  ForecastError error;
  if (!from_file) {
    if (words.empty()) return UsageError(io, command, "falta el pronóstico");
    std::string text;
    // The words are joined with single spaces, so "1X" and "2" are parsed as "1X 2". The position
    // in an error therefore counts through the joined text and not within one word.
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    if (ParseForecast(text, forecast, error)) return kExitDone;
    return Refused(
        io, "pronóstico no válido, carácter " + std::to_string(error.position) + ": " + error.why);
  }
  const std::string& name = line.Value("--forecast");
  std::string text, reason;
  if (!ReadTextInput(name, io.in, kForecastFileLimit, text, reason)) return Refused(io, reason);
  std::istringstream in(text);
  if (ParseForecastFile(in, forecast, error)) return kExitDone;
  // Here the position is a line of the file, unlike the character position reported for a forecast
  // given in words.
  return Refused(io, "pronóstico no válido (" + NameOf(name) + ", línea " +
                         std::to_string(error.position) + "): " + error.why);
}

int ReadConditionOptions(const CommandLine& line, const ToolStreams& io, const std::string& command,
                         Conditions& conditions) {
  conditions = {};
  if (line.Has("--conditions")) {
    const std::string& name = line.Value("--conditions");
    // Standard input can be read to its end only once, so a second reader would find it empty.
    if (name == "-" && line.Has("--forecast") && line.Value("--forecast") == "-")
      return UsageError(io, command,
                        "solo el pronóstico o las condiciones pueden leer la entrada estándar");
    std::string text, reason;
    if (!ReadTextInput(name, io.in, kConditionsFileLimit, text, reason)) return Refused(io, reason);
    std::istringstream in(text);
    ConditionError error;
    if (!ParseConditionsFile(in, conditions, error))
      return Refused(io, "condición no válida (" + NameOf(name) + ", línea " +
                             std::to_string(error.line) + ", carácter " +
                             std::to_string(error.position) + "): " + error.why);
  }
  // The limit covers both sources together and is checked before any --condition is parsed. A file
  // with 3 separate conditions and groups of 4 and 2 counts 9, and two --condition options make
  // 11.
  size_t count = conditions.must.size();
  for (const ConditionGroup& group : conditions.groups) count += group.conditions.size();
  if (count + line.Values("--condition").size() > kMostConditions)
    return Refused(io, "más de " + Grouped(kMostConditions) + " condiciones");
  // Gathered apart from the file's conditions because --tolerate decides where they go: into must
  // one by one, or together into a group of their own.
  std::vector<Condition> given;
  for (const std::string& text : line.Values("--condition")) {
    Condition condition;
    ConditionError error;
    if (!ParseCondition(text, condition, error))
      return Refused(io, "condición no válida \"" + ShownLine(text) + "\", carácter " +
                             std::to_string(error.position) + ": " + error.why);
    given.push_back(std::move(condition));
  }
  if (!line.Has("--tolerate")) {
    conditions.must.insert(conditions.must.end(), given.begin(), given.end());
    return kExitDone;
  }
  const std::string& value = line.Value("--tolerate");
  const uint32_t k = static_cast<uint32_t>(std::stoul(value));  // checked by its row
  // The tolerance applies only to the --condition options, which form one new group; what the file
  // put in must and in its own groups is unchanged. With --tolerate 2 and five options, the group
  // holds five conditions and k is 2. The last field keeps the option as typed, as the group's
  // label.
  conditions.groups.push_back({k, std::move(given), "--tolerate " + value});
  return kExitDone;
}

}  // namespace comb1x2
