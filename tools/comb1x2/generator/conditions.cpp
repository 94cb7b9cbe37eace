/*
 * Parses conditions on a column of signs and tests columns against them. ParseConditionsFile
 * splits its input into lines and gives each condition to ParseCondition, where a Reader moves
 * through the text and records the first fault. Every kind of condition comes down to a count over
 * the matches in `scope` and a set of bits, `values`, that says which counts are allowed. CountOf
 * works out the count, Holds looks up its bit, and RefusalOf applies this to the must-hold
 * conditions and then to the groups. Both parsers fill a local object and hand it over only on
 * success.
 */
#include "comb1x2/generator/conditions.h"

#include <algorithm>

#include "comb1x2/text/bounded_line.h"
#include "comb1x2/text/fault_text.h"

namespace comb1x2 {
namespace {

using screen::kMatches;

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over one line, with the position of each fault.
struct Reader {
  std::string_view text;
  size_t at = 0;
  ConditionError& error;

  bool AtEnd() const { return at == text.size(); }
  // The NUL at the end is no digit or separator, so callers can test the next character without
  // checking bounds.
  char Peek() const { return AtEnd() ? '\0' : text[at]; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(text[at])) ++at;
  }
  // Takes an index from 0 and stores a position from 1. It returns false so that a caller can
  // report and give up in one statement.
  bool Fail(size_t where, std::string why) {
    error.position = where + 1;
    error.why = std::move(why);
    return false;
  }
  bool Expect(char c, const std::string& what) {
    if (Peek() == c) {
      ++at;
      return true;
    }
    return Fail(at, "se esperaba " + what);
  }
  // May be empty, and stops at the first character that is not a letter.
  std::string_view Word() {
    const size_t first = at;
    while (!AtEnd() &&
           ((text[at] >= 'a' && text[at] <= 'z') || (text[at] >= 'A' && text[at] <= 'Z')))
      ++at;
    return text.substr(first, at - first);
  }
  // A number of at most two digits.
  bool Number(uint32_t& value) {
    if (!IsDigit(Peek())) return Fail(at, "se esperaba un número");
    const size_t first = at;
    value = 0;
    while (IsDigit(Peek())) {
      // The third digit is the one that fails, so "100" is refused and so is "007"; the value
      // therefore never passes 99.
      value = value * 10 + static_cast<uint32_t>(text[at] - '0');
      if (++at - first > 2) return Fail(first, "número demasiado grande");
    }
    return true;
  }
  // "A-B", "A" or a list of them "0-2,5", each between `lowest` and `highest`: the values as bits.
  bool Ranges(uint32_t lowest, uint32_t highest, const std::string& beyond, uint32_t& bits) {
    bits = 0;
    while (true) {
      const size_t first = at;
      uint32_t from = 0, to = 0;
      if (!Number(from)) return false;
      to = from;
      if (Peek() == '-') {
        ++at;
        if (!Number(to)) return false;
      }
      if (to < from)
        return Fail(first, "rango al revés: " + std::to_string(from) + "-" + std::to_string(to));
      // Must come before the shift below: callers pass a `highest` of at most 15, which keeps
      // every bit inside the 32 of the mask.
      if (from < lowest || to > highest) return Fail(first, beyond);
      // "0-2,5" sets bits 0, 1, 2 and 5, which is 39.
      for (uint32_t v = from; v <= to; ++v) bits |= 1u << v;
      if (Peek() != ',') return true;
      ++at;
    }
  }
  bool Sign(bool any_allowed, uint8_t& sign) {
    const char c = Peek();
    // Only a run may take '*', since it can follow whichever sign repeats.
    if (any_allowed && c == '*') {
      sign = kAnySign;
    } else {
      const screen::SignCode code = screen::SignCodeOfCharacter(static_cast<uint8_t>(c));
      if (code == screen::kSignInvalid)
        return Fail(
            at, any_allowed ? "se esperaba un signo 1, X, 2 o *" : "se esperaba un signo 1, X o 2");
      sign = code;
    }
    ++at;
    return true;
  }
  bool End() {
    SkipBlanks();
    return AtEnd() || Fail(at, "sobra texto al final de la condición");
  }
};

std::vector<int> AllMatches(int count) {
  std::vector<int> matches(count);
  for (int m = 0; m < count; ++m) matches[m] = m;
  return matches;
}

// "1-4,9-12:" in front of a condition: the matches, ascending.
bool Scope(Reader& reader, std::vector<int>& scope) {
  uint32_t bits = 0;
  size_t last_end = 0;
  while (true) {
    const size_t first = reader.at;
    uint32_t from = 0, to = 0;
    if (!reader.Number(from)) return false;
    to = from;
    if (reader.Peek() == '-') {
      ++reader.at;
      if (!reader.Number(to)) return false;
    }
    if (to < from)
      return reader.Fail(first,
                         "rango al revés: " + std::to_string(from) + "-" + std::to_string(to));
    if (from < 1 || to > kMatches) return reader.Fail(first, "los partidos van del 1 al 15");
    // Neighbours are the matches in the order named, so they are named in the sheet's order.
    if (from <= last_end)
      return reader.Fail(first, "los partidos se nombran en orden y una sola vez");
    // The text counts matches from 1 and the scope from 0: "1-4,9-12:" gives 0 to 3 and 8 to 11.
    for (uint32_t m = from; m <= to; ++m) bits |= 1u << (m - 1);
    last_end = to;
    if (reader.Peek() != ',') break;
    ++reader.at;
  }
  scope.clear();
  for (int m = 0; m < kMatches; ++m)
    if ((bits >> m) & 1u) scope.push_back(m);
  return reader.Expect(':', "':' después de los partidos");
}

std::string Beyond(size_t counted) {
  return "el rango pasa de los " + std::to_string(counted) + " partidos contados";
}

bool Body(Reader& reader, Condition& condition, bool scoped) {
  const size_t word_at = reader.at;
  const std::string_view word = reader.Word();
  // Call it before reading the ranges. Without a scope in the text it fills in the first
  // `unscoped` matches; either way it returns how many matches are counted, which is the highest
  // number a range may name.
  const auto counted = [&](int unscoped) {
    if (!scoped) condition.scope = AllMatches(unscoped);
    return static_cast<uint32_t>(condition.scope.size());
  };
  if (word == "signs") {
    condition.kind = ConditionKind::kSigns;
    const uint32_t n = counted(kMatches);
    reader.SkipBlanks();
    return reader.Sign(false, condition.sign) && reader.Expect('=', "'='") &&
           reader.Ranges(0, n, Beyond(n), condition.values);
  }
  if (word == "variants" || word == "interruptions") {
    condition.kind = word == "variants" ? ConditionKind::kVariants : ConditionKind::kInterruptions;
    const uint32_t n = counted(kMatches);
    reader.SkipBlanks();
    return reader.Ranges(0, n, Beyond(n), condition.values);
  }
  if (word == "run") {
    condition.kind = ConditionKind::kRun;
    const uint32_t n = counted(kMatches);
    reader.SkipBlanks();
    if (!reader.Sign(true, condition.sign)) return false;
    if (reader.Peek() != '<' || reader.at + 1 >= reader.text.size() ||
        reader.text[reader.at + 1] != '=')
      return reader.Fail(reader.at, "se esperaba '<='");
    reader.at += 2;
    const size_t number_at = reader.at;
    uint32_t most = 0;
    if (!reader.Number(most)) return false;
    if (most > n) return reader.Fail(number_at, Beyond(n));
    // Sets bits 0 to `most`, so that a run condition is looked up like the others: "<=3" gives (2
    // << 3) - 1 = 15, allowing longest runs of 0, 1, 2 and 3.
    condition.values = (2u << most) - 1;
    return true;
  }
  if (word == "hits") {
    condition.kind = ConditionKind::kHits;
    const uint32_t n = counted(kMatches - 1);  // matches 1-14, as the prize table counts
    reader.SkipBlanks();
    const size_t column_at = reader.at;
    size_t end = column_at;
    while (end < reader.text.size() && reader.text[end] != '=' && !IsBlank(reader.text[end])) ++end;
    // The column is cut out first, up to '=' or a blank, because ParseColumnText is given the
    // whole piece and not the cursor.
    const screen::ParsedColumn parsed =
        screen::ParseColumnText(reader.text.substr(column_at, end - column_at));
    if (!parsed.valid) return reader.Fail(column_at, "se esperaba una columna de 15 signos");
    condition.reference = parsed.column;
    reader.at = end;
    return reader.Expect('=', "'='") && reader.Ranges(0, n, Beyond(n), condition.values);
  }
  return reader.Fail(word_at, "condición desconocida (signs, variants, interruptions, run, hits)");
}

std::string_view TrimmedEnds(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool ParseCondition(std::string_view text, Condition& condition, ConditionError& error) {
  Reader reader{text, 0, error};
  Condition read;
  reader.SkipBlanks();
  // The condition words start with a letter, so a leading digit can only open a scope.
  const bool scoped = IsDigit(reader.Peek());
  if (scoped) {
    if (!Scope(reader, read.scope)) return false;
    reader.SkipBlanks();
  }
  if (!Body(reader, read, scoped) || !reader.End()) return false;
  // The text is kept trimmed, but it was parsed untrimmed so that fault positions count from the
  // start of what the caller passed.
  read.text = std::string(TrimmedEnds(text));
  condition = std::move(read);
  return true;
}

bool ParseConditionsFile(std::istream& in, Conditions& conditions, ConditionError& error) {
  Conditions read;
  std::string line;
  size_t number = 0, count = 0;
  for (LineRead got; (got = ReadBoundedLine(in, line)) != LineRead::kEnd;) {
    ++number;
    // Set before any parsing, because the Reader fills in only the position and the reason.
    error.line = number;
    if (got == LineRead::kTooLong) {
      error.position = kLongestInputLine + 1;
      error.why = "línea demasiado larga";
      return false;
    }
    // Everything from '#' on is dropped; without one, find gives npos and the whole line stays.
    const std::string_view text = std::string_view(line).substr(0, line.find('#'));
    const std::string_view trimmed = TrimmedEnds(text);
    if (trimmed.empty()) continue;
    if (trimmed.starts_with("group")) {
      // Starts just after the five letters of "group" but still inside the full line, so positions
      // include any indentation: in "  group 2" the cursor starts at index 7.
      Reader reader{text, static_cast<size_t>(trimmed.data() - text.data()) + 5, error};
      reader.SkipBlanks();
      ConditionGroup group;
      if (!reader.Number(group.tolerance) || !reader.End()) return false;
      group.text = std::string(trimmed);
      // Conditions that follow belong to this group until the next group line; those before the
      // first group are must-hold.
      read.groups.push_back(std::move(group));
      continue;
    }
    // One limit covers the must-hold conditions and all the groups together; group lines, blank
    // lines and comments do not count.
    if (++count > kMostConditions) {
      error.position = 1;
      error.why = "más de " + Grouped(kMostConditions) + " condiciones";
      return false;
    }
    Condition condition;
    if (!ParseCondition(text, condition, error)) return false;
    (read.groups.empty() ? read.must : read.groups.back().conditions)
        .push_back(std::move(condition));
  }
  // A stream that broke must not pass for a shorter list, so nothing is handed over.
  if (in.bad()) {
    error = {number + 1, 1, "no se pueden leer las condiciones"};
    return false;
  }
  conditions = std::move(read);
  error = {};
  return true;
}

uint32_t CountOf(const Condition& condition, screen::PackedColumn column) {
  uint32_t count = 0, run = 0;
  // -1 equals no sign, so the first match is never an interruption and always starts a run of 1
  // under '*'.
  int last = -1;
  for (const int m : condition.scope) {
    const int sign = screen::SignOfMatch(column, m);
    switch (condition.kind) {
      case ConditionKind::kSigns: count += sign == condition.sign; break;
      case ConditionKind::kVariants: count += sign != screen::kSign1; break;
      case ConditionKind::kInterruptions: count += last >= 0 && sign != last; break;
      case ConditionKind::kHits:
        count += sign == screen::SignOfMatch(condition.reference, m);
        break;
      case ConditionKind::kRun:
        // For the signs 1 1 X, '*' gives runs of 1, 2 and 1, so the count is 2; a named sign
        // instead drops the run to 0 at each other sign.
        if (condition.sign == kAnySign)
          run = sign == last ? run + 1 : 1;
        else
          run = sign == condition.sign ? run + 1 : 0;
        count = std::max(count, run);
        break;
    }
    // The previous sign is that of the previous match in the scope, so with "1-4,9-12:" match 9 is
    // compared with match 4.
    last = sign;
  }
  return count;
}

bool Holds(const Condition& condition, screen::PackedColumn column) {
  // With the range "4-6" the values are 112, so counts 4, 5 and 6 find their bit set and 3 does
  // not.
  return ((condition.values >> CountOf(condition, column)) & 1u) != 0;
}

Refusal RefusalOf(const Conditions& conditions, screen::PackedColumn column) {
  // Must-hold conditions come first and the first failure is returned, with its index in `must`;
  // for a group the index is the group's.
  for (size_t i = 0; i < conditions.must.size(); ++i)
    if (!Holds(conditions.must[i], column)) return {Refusal::kMust, i};
  for (size_t g = 0; g < conditions.groups.size(); ++g) {
    const ConditionGroup& group = conditions.groups[g];
    const auto failed = std::count_if(group.conditions.begin(), group.conditions.end(),
                                      [&](const Condition& c) { return !Holds(c, column); });
    // Failing exactly `tolerance` conditions is still accepted: with a tolerance of 1, the second
    // failure refuses the column. An empty group never refuses.
    if (static_cast<uint64_t>(failed) > group.tolerance) return {Refusal::kGroup, g};
  }
  return {};
}

}  // namespace comb1x2
