// The organiser's forecast and conditions for `develop` and `guarantee`, any bytes: a forecast
// on the command line or in a file, one condition, a conditions file. Besides never crashing: a
// refusal says where and why; a forecast taken allows one to three signs a match and reads back
// the same from its text; a condition taken counts only within its scope, reads back the same from
// its text, and the depth-first search keeps exactly the columns a column-by-column check keeps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "comb1x2/generator/conditions.h"
#include "comb1x2/generator/development_search.h"
#include "comb1x2/generator/forecast.h"
#include "fuzz_input.h"

// Input: which reader (u8), then the text.

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "forecast text: %s\n", what);
  std::abort();
}

void CheckForecast(const comb1x2::Forecast& forecast) {
  for (const uint8_t allowed : forecast.allowed)
    if (allowed == 0 || allowed > 7) Fail("a match without signs, or with a fourth");
  comb1x2::Forecast again;
  comb1x2::ForecastError error;
  if (!comb1x2::ParseForecast(comb1x2::ForecastText(forecast), again, error) ||
      again.allowed != forecast.allowed)
    Fail("a forecast did not read back from its text");
}

void CheckForecastText(const std::string& text, bool file) {
  comb1x2::Forecast forecast;
  comb1x2::ForecastError error;
  std::istringstream in(text);
  const bool taken = file ? comb1x2::ParseForecastFile(in, forecast, error)
                          : comb1x2::ParseForecast(text, forecast, error);
  if (!taken) {
    if (error.why.empty() || error.position == 0) Fail("a refusal without its place or reason");
    if (!file && error.position > text.size() + 1) Fail("a refusal past the text's end");
    return;
  }
  CheckForecast(forecast);
}

void CheckCondition(const comb1x2::Condition& condition) {
  for (size_t i = 1; i < condition.scope.size(); ++i)
    if (condition.scope[i] <= condition.scope[i - 1]) Fail("a scope out of order");
  if (condition.scope.empty() || condition.scope.back() > 14) Fail("a scope past the matches");
  if ((condition.values >> (condition.scope.size() + 1)) != 0) Fail("a range past the matches");
  comb1x2::Condition again;
  comb1x2::ConditionError error;
  if (!comb1x2::ParseCondition(condition.text, again, error) || again.scope != condition.scope ||
      again.values != condition.values || again.kind != condition.kind ||
      again.sign != condition.sign || again.reference != condition.reference)
    Fail("a condition did not read back from its text");
}

// On a small development, the search against every column checked one by one.
void CheckSearch(const comb1x2::Conditions& conditions) {
  comb1x2::Forecast forecast;
  comb1x2::ForecastError error;
  if (!comb1x2::ParseForecast("1X2 1X2 X2 1 2 X 1X2 1 12 X 2 1 1X2 X 2", forecast, error))
    Fail("the fixed forecast");
  std::vector<screen::PackedColumn> expected;
  for (const screen::PackedColumn column : comb1x2::Development(forecast))
    if (comb1x2::RefusalOf(conditions, column).kind == comb1x2::Refusal::kKept)
      expected.push_back(column);
  if (comb1x2::KeptColumns(forecast, conditions, 1) != expected)
    Fail("the search kept other columns than the check");
}

void CheckConditionText(const std::string& text, bool file) {
  comb1x2::Conditions conditions;
  comb1x2::ConditionError error;
  if (file) {
    std::istringstream in(text);
    if (!comb1x2::ParseConditionsFile(in, conditions, error)) {
      if (error.why.empty() || error.line == 0 || error.position == 0)
        Fail("a refusal without its place or reason");
      return;
    }
  } else {
    comb1x2::Condition condition;
    if (!comb1x2::ParseCondition(text, condition, error)) {
      if (error.why.empty() || error.position == 0 || error.position > text.size() + 1)
        Fail("a refusal without its place or reason");
      return;
    }
    conditions.must.push_back(condition);
  }
  for (const comb1x2::Condition& condition : conditions.must) CheckCondition(condition);
  for (const comb1x2::ConditionGroup& group : conditions.groups)
    for (const comb1x2::Condition& condition : group.conditions) CheckCondition(condition);
  CheckSearch(conditions);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputBytes in{std::span<const uint8_t>(data, size)};
  const uint8_t reader = fuzzing::TakeByte(in);
  const std::string text(in.rest.begin(), in.rest.end());
  switch (reader % 4) {
    case 0: CheckForecastText(text, false); break;
    case 1: CheckForecastText(text, true); break;
    case 2: CheckConditionText(text, false); break;
    default: CheckConditionText(text, true); break;
  }
  return 0;
}
