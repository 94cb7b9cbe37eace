#include "comb1x2/commands/forecast_options.h"

#include <charconv>
#include <sstream>

#include "comb1x2/text/dos_text.h"

namespace comb1x2 {
namespace {

// A forecast file is 15 short lines and comments; a conditions file a few hundred lines.
constexpr size_t kForecastFileLimit = 64 * 1024;
constexpr size_t kConditionsFileLimit = 1024 * 1024;

std::string NameOf(const std::string& file) { return file == "-" ? "la entrada estándar" : file; }

}  // namespace

bool TakeRepeated(Arguments& arguments, const std::string& option,
                  std::vector<std::string>& values) {
  Arguments rest;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == option) {
      if (i + 1 == arguments.size()) return false;
      values.push_back(arguments[++i]);
    } else if (word.rfind(option + "=", 0) == 0) {
      values.push_back(word.substr(option.size() + 1));
    } else {
      rest.push_back(word);
    }
  }
  arguments = std::move(rest);
  return true;
}

int ReadForecastOptions(const SplitArguments& split, const std::vector<std::string>& words,
                        const ToolStreams& io, const std::string& command, Forecast& forecast) {
  const auto file = split.options.find("--forecast");
  if (file != split.options.end() && !words.empty()) {
    return UsageError(io, command, "el pronóstico va en la orden o en --forecast, no en los dos");
  }
  ForecastError error;
  if (file == split.options.end()) {
    if (words.empty()) {
      return UsageError(io, command, "falta el pronóstico");
    }
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    if (ParseForecast(text, forecast, error)) return kExitDone;
    return Refused(
        io, "pronóstico no válido, carácter " + std::to_string(error.position) + ": " + error.why);
  }
  const std::string& name = *file->second;
  std::string text, reason;
  if (!ReadTextInput(name, io.in, kForecastFileLimit, text, reason)) {
    return Refused(io, reason);
  }
  std::istringstream in(text);
  if (ParseForecastFile(in, forecast, error)) return kExitDone;
  return Refused(io, "pronóstico no válido (" + NameOf(name) + ", línea " +
                         std::to_string(error.position) + "): " + error.why);
}

int ReadConditionOptions(const SplitArguments& split, const std::vector<std::string>& texts,
                         const ToolStreams& io, const std::string& command,
                         Conditions& conditions) {
  conditions = {};
  if (const auto file = split.options.find("--conditions"); file != split.options.end()) {
    const std::string& name = *file->second;
    if (name == "-" && split.options.contains("--forecast") &&
        *split.options.at("--forecast") == "-") {
      return UsageError(io, command,
                        "solo el pronóstico o las condiciones pueden leer la entrada estándar");
    }
    std::string text, reason;
    if (!ReadTextInput(name, io.in, kConditionsFileLimit, text, reason)) {
      return Refused(io, reason);
    }
    std::istringstream in(text);
    ConditionError error;
    if (!ParseConditionsFile(in, conditions, error)) {
      return Refused(io, "condición no válida (" + NameOf(name) + ", línea " +
                             std::to_string(error.line) + ", carácter " +
                             std::to_string(error.position) + "): " + error.why);
    }
  }
  std::vector<Condition> given;
  for (const std::string& text : texts) {
    Condition condition;
    ConditionError error;
    if (!ParseCondition(text, condition, error)) {
      return Refused(io, "condición no válida \"" + text + "\", carácter " +
                             std::to_string(error.position) + ": " + error.why);
    }
    given.push_back(std::move(condition));
  }
  const auto tolerate = split.options.find("--tolerate");
  if (tolerate == split.options.end()) {
    conditions.must.insert(conditions.must.end(), given.begin(), given.end());
    return kExitDone;
  }
  const std::string& value = *tolerate->second;
  uint32_t k = 0;
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), k);
  if (fault != std::errc() || end != value.data() + value.size() || k > 99) {
    return UsageError(io, command, "--tolerate va de 0 a 99");
  }
  if (given.empty()) {
    return UsageError(io, command, "--tolerate necesita condiciones --condition");
  }
  conditions.groups.push_back({k, std::move(given), "--tolerate " + value});
  return kExitDone;
}

}  // namespace comb1x2
