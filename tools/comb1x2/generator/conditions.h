#pragma once
// The organiser's conditions on the columns of a development: how many of a sign, variants,
// interruptions, the longest run, hits against a reference column, each over all the matches or
// over the matches its scope names; and groups of conditions that allow some failures.
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "screen/packed_column.h"

namespace comb1x2 {

enum class ConditionKind : uint8_t {
  kSigns,          // how many of `sign`
  kVariants,       // how many signs are not 1
  kInterruptions,  // how many times the sign changes from one match to the next
  kRun,            // the longest run of equal signs `sign` (kAnySign: of any sign)
  kHits,           // how many signs equal `reference`'s
};
inline constexpr uint8_t kAnySign = 3;

struct Condition {
  ConditionKind kind = ConditionKind::kSigns;
  std::vector<int> scope;  // the matches counted, 0 to 14, ascending: each other's neighbours
  uint8_t sign = 0;        // a SignCode, or kAnySign for a run
  screen::PackedColumn reference = 0;
  uint32_t values = 0;  // bit v set: a count of v passes (v from 0 to 15)
  std::string text;     // as the organiser wrote it, blanks at the ends dropped
};

// A group keeps a column when at most `tolerance` of its conditions fail.
struct ConditionGroup {
  uint32_t tolerance = 0;
  std::vector<Condition> conditions;
  std::string text;  // "group K"
};

// A column is kept when every must-hold condition holds and every group keeps it.
struct Conditions {
  std::vector<Condition> must;
  std::vector<ConditionGroup> groups;
  bool Empty() const { return must.empty() && groups.empty(); }
};

// A bet's conditions are a few dozen; more than this many is refused, so that a stray file cannot
// keep the search busy for hours.
inline constexpr size_t kMostConditions = 200;

struct ConditionError {
  size_t line = 0;      // from 1 in a file; 0 for a condition of the command line
  size_t position = 0;  // the character in the line, from 1
  std::string why;      // in Spanish, for the user
};

// One condition: "[SCOPE:] signs S=RANGE | variants RANGE | interruptions RANGE | run S<=N |
// hits COLUMN=RANGE".
bool ParseCondition(std::string_view text, Condition& condition, ConditionError& error);
// One condition or "group K" a line; blank lines and '#' comments skipped. At most
// kMostConditions conditions.
bool ParseConditionsFile(std::istream& in, Conditions& conditions, ConditionError& error);

// What the condition counts on the column, and whether that passes.
uint32_t CountOf(const Condition& condition, screen::PackedColumn column);
bool Holds(const Condition& condition, screen::PackedColumn column);

// Where a column that is not kept was refused: the first must-hold condition it fails, else the
// first group that refuses it.
struct Refusal {
  enum Kind : uint8_t { kKept, kMust, kGroup } kind = kKept;
  size_t index = 0;
};
Refusal RefusalOf(const Conditions& conditions, screen::PackedColumn column);

}  // namespace comb1x2
