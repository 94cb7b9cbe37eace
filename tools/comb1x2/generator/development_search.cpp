#include "comb1x2/generator/development_search.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace comb1x2 {
namespace {

using screen::kMatches;
using screen::PackedColumn;

enum class CheckKind : uint8_t { kCount, kChanges, kRunOf, kRunAny };
constexpr uint32_t kMustHold = ~0u;

// One condition made ready for the walk over this forecast. `rest_min[d]` and `rest_max[d]` bound
// what matches d to 14 can still add to its count, so that a branch whose count can no longer
// land in `values` is dropped, and one whose count lands there whatever follows is sure.
struct Check {
  CheckKind kind = CheckKind::kCount;
  uint32_t group = kMustHold;
  uint8_t sign = 0;
  uint32_t values = 0;
  uint32_t most_run = 0;
  std::array<uint8_t, kMatches>
      counted{};  // kCount: the bits of the signs counted; else 1 in scope
  std::array<uint8_t, kMatches> follows{};  // a match of the scope comes before it
  std::array<uint8_t, kMatches + 1> rest_min{}, rest_max{};
};

// What a check has seen of the matches so far.
struct CheckState {
  uint8_t count = 0;  // the count; for a run, the longest so far
  uint8_t last = 0;   // the sign of the scope's last match so far
  uint8_t run = 0;    // the run that last match ends
};

struct Plan {
  Forecast forecast;
  std::vector<Check> checks;
  std::vector<uint32_t> tolerance;                   // per group
  std::array<uint64_t, kMatches + 1> rest{};         // columns of matches d to 14
  std::array<std::vector<uint8_t>, kMatches> signs;  // each match's signs, 1, X, 2 order
};

uint8_t SignsCounted(const Condition& condition, int m) {
  switch (condition.kind) {
    case ConditionKind::kSigns: return AllowedBit(static_cast<screen::SignCode>(condition.sign));
    case ConditionKind::kVariants: return AllowedBit(screen::kSignX) | AllowedBit(screen::kSign2);
    case ConditionKind::kHits: return AllowedBit(screen::SignOfMatch(condition.reference, m));
    default: return 0;
  }
}

Check Compile(const Forecast& forecast, const Condition& condition, uint32_t group) {
  Check check;
  check.group = group;
  check.values = condition.values;
  check.sign = condition.sign;
  switch (condition.kind) {
    case ConditionKind::kInterruptions: check.kind = CheckKind::kChanges; break;
    case ConditionKind::kRun:
      check.kind = condition.sign == kAnySign ? CheckKind::kRunAny : CheckKind::kRunOf;
      check.most_run = static_cast<uint32_t>(std::bit_width(condition.values)) - 1;
      break;
    default: check.kind = CheckKind::kCount; break;
  }
  bool first = true;
  for (const int m : condition.scope) {
    check.counted[m] = check.kind == CheckKind::kCount ? SignsCounted(condition, m) : 1;
    check.follows[m] = !first;
    first = false;
  }
  for (int d = kMatches - 1; d >= 0; --d) {
    uint8_t least = 0, most = 0;
    if (check.kind == CheckKind::kCount) {
      least = check.counted[d] != 0 && (forecast.allowed[d] & ~check.counted[d]) == 0;
      most = (forecast.allowed[d] & check.counted[d]) != 0;
    } else if (check.kind == CheckKind::kChanges) {
      most = check.follows[d];
    } else {
      most = check.counted[d];  // a run grows by at most one a scope match
    }
    check.rest_min[d] = check.rest_min[d + 1] + least;
    check.rest_max[d] = check.rest_max[d + 1] + most;
  }
  return check;
}

Plan MakePlan(const Forecast& forecast, const Conditions& conditions) {
  Plan plan;
  plan.forecast = forecast;
  for (const Condition& condition : conditions.must)
    plan.checks.push_back(Compile(forecast, condition, kMustHold));
  for (size_t g = 0; g < conditions.groups.size(); ++g) {
    plan.tolerance.push_back(conditions.groups[g].tolerance);
    for (const Condition& condition : conditions.groups[g].conditions)
      plan.checks.push_back(Compile(forecast, condition, static_cast<uint32_t>(g)));
  }
  plan.rest[kMatches] = 1;
  for (int m = kMatches - 1; m >= 0; --m) {
    for (int code = screen::kSign1; code <= screen::kSign2; ++code)
      if (Allows(forecast, m, static_cast<screen::SignCode>(code)))
        plan.signs[m].push_back(static_cast<uint8_t>(code));
    plan.rest[m] = plan.rest[m + 1] * plan.signs[m].size();
  }
  return plan;
}

constexpr uint32_t Between(uint32_t low, uint32_t high) {
  return ((2u << high) - 1) & ~((1u << low) - 1);
}

void Update(const Check& check, CheckState& state, int m, uint8_t sign) {
  if (check.counted[m] == 0) return;
  switch (check.kind) {
    case CheckKind::kCount: state.count += (check.counted[m] >> sign) & 1u; break;
    case CheckKind::kChanges:
      state.count += check.follows[m] && sign != state.last;
      state.last = sign;
      break;
    case CheckKind::kRunOf:
      state.run = sign == check.sign ? state.run + 1 : 0;
      state.count = std::max(state.count, state.run);
      break;
    case CheckKind::kRunAny:
      state.run = check.follows[m] && sign == state.last ? state.run + 1 : 1;
      state.last = sign;
      state.count = std::max(state.count, state.run);
      break;
  }
}

enum class Verdict { kFails, kOpen, kSure };

Verdict Judge(const Check& check, const CheckState& state, int depth) {
  if (check.kind == CheckKind::kRunOf || check.kind == CheckKind::kRunAny) {
    if (state.count > check.most_run) return Verdict::kFails;
    const uint32_t longest = std::max<uint32_t>(state.count, state.run + check.rest_max[depth]);
    return longest <= check.most_run ? Verdict::kSure : Verdict::kOpen;
  }
  const uint32_t reach =
      Between(state.count + check.rest_min[depth], state.count + check.rest_max[depth]);
  if ((reach & check.values) == 0) return Verdict::kFails;
  return (reach & ~check.values) == 0 ? Verdict::kSure : Verdict::kOpen;
}

// Every column of matches depth to 14 after the given first matches, in the development's order.
void AppendBranch(const Plan& plan, int depth, PackedColumn column,
                  std::vector<PackedColumn>& out) {
  if (depth == kMatches) {
    out.push_back(column);
    return;
  }
  std::array<size_t, kMatches> at{};
  for (int m = depth; m < kMatches; ++m)
    column = screen::WithSign(column, m, static_cast<screen::SignCode>(plan.signs[m][0]));
  while (true) {
    out.push_back(column);
    int m = kMatches - 1;
    for (; m >= depth; --m) {
      at[m] = at[m] + 1 == plan.signs[m].size() ? 0 : at[m] + 1;
      column = screen::WithSign(column, m, static_cast<screen::SignCode>(plan.signs[m][at[m]]));
      if (at[m] != 0) break;
    }
    if (m < depth) return;
  }
}

// The last matches of the development, from `from` on, taken as one block of at most 256
// columns: for each check and each state the first matches can leave it in, the block's columns
// it passes as bits. A branch that reaches the block is then judged 256 columns at a time.
constexpr size_t kTailColumns = 256;
using TailMask = std::array<uint64_t, kTailColumns / 64>;

struct Tail {
  int from = kMatches;
  size_t size = 1;
  std::vector<PackedColumn> columns;          // the signs of matches `from` to 14
  std::vector<std::vector<TailMask>> passes;  // per check, per state key
  TailMask valid{};
};

// The part of a check's state that what follows depends on (a run longer than allowed already
// fails whatever follows).
size_t KeyOf(const Check& check, const CheckState& state) {
  switch (check.kind) {
    case CheckKind::kCount: return state.count;
    case CheckKind::kChanges: return state.count * 3u + state.last;
    case CheckKind::kRunOf: return state.run;
    case CheckKind::kRunAny: return state.run * 3u + state.last;
  }
  return 0;
}
constexpr size_t kKeys = 16 * 3;

CheckState StateOfKey(const Check& check, size_t key) {
  CheckState state;
  switch (check.kind) {
    case CheckKind::kCount: state.count = static_cast<uint8_t>(key); break;
    case CheckKind::kChanges:
      state.count = static_cast<uint8_t>(key / 3);
      state.last = static_cast<uint8_t>(key % 3);
      break;
    case CheckKind::kRunOf: state.run = static_cast<uint8_t>(key); break;
    case CheckKind::kRunAny:
      state.run = static_cast<uint8_t>(key / 3);
      state.last = static_cast<uint8_t>(key % 3);
      break;
  }
  return state;
}

void SetBit(TailMask& mask, size_t i) { mask[i / 64] |= uint64_t{1} << (i % 64); }

Tail MakeTail(const Plan& plan, int from) {
  Tail tail;
  tail.from = from;
  AppendBranch(plan, from, 0, tail.columns);
  tail.size = tail.columns.size();
  for (size_t i = 0; i < tail.size; ++i) SetBit(tail.valid, i);
  for (const Check& check : plan.checks) {
    std::vector<TailMask> passes(kKeys, TailMask{});
    for (size_t key = 0; key < kKeys; ++key) {
      if (check.kind == CheckKind::kCount && key > kMatches) break;
      for (size_t i = 0; i < tail.size; ++i) {
        CheckState state = StateOfKey(check, key);
        for (int m = from; m < kMatches; ++m)
          Update(check, state, m, screen::SignOfMatch(tail.columns[i], m));
        if (Judge(check, state, kMatches) == Verdict::kSure) SetBit(passes[key], i);
      }
    }
    tail.passes.push_back(std::move(passes));
  }
  return tail;
}

// Counts failures bit by bit over the block's columns, up to 63 (more saturates).
struct FailureCounter {
  std::array<uint64_t, 6> bits{};
  uint64_t over = 0;
  void Add(uint64_t fails) {
    for (uint64_t& bit : bits) {
      const uint64_t carry = bit & fails;
      bit ^= fails;
      fails = carry;
    }
    over |= fails;
  }
  // The columns with at most `most` failures.
  uint64_t AtMost(uint32_t most) const {
    if (most >= 63) return ~over | (most >= 64 ? ~uint64_t{0} : 0);
    uint64_t greater = 0, equal = ~uint64_t{0};
    for (int b = static_cast<int>(bits.size()) - 1; b >= 0; --b) {
      if ((most >> b) & 1u) {
        equal &= bits[b];
      } else {
        greater |= equal & bits[b];
        equal &= ~bits[b];
      }
    }
    return ~(greater | over);
  }
};

// Walks the branches under one prefix of the first `split` matches. The sink takes a column kept
// (Column) or every column of a branch that is sure to be kept (Branch).
template <class Sink>
struct Walker {
  const Plan& plan;
  const Tail& tail;
  Sink& sink;
  int split = 0;
  PackedColumn prefix = 0;
  std::vector<CheckState> states;  // (kMatches + 1) rows of one state a check
  std::vector<uint32_t> failed, open;
  std::vector<std::array<FailureCounter, kTailColumns / 64>> counters;  // per group

  size_t checks = 0;  // the plan's first checks, those of the first `groups` groups among them

  // Every check of the plan, or its first `active` ones with their groups.
  Walker(const Plan& p, const Tail& t, Sink& s, size_t active = ~size_t{0},
         size_t groups = ~size_t{0})
      : plan(p), tail(t), sink(s) {
    checks = std::min(active, plan.checks.size());
    groups = std::min(groups, plan.tolerance.size());
    states.resize((kMatches + 1) * checks);
    failed.resize(groups);
    open.resize(groups);
    counters.resize(groups);
  }

  // The branch at the tail: every column of the block judged at once.
  void Block(int depth, PackedColumn column) {
    const CheckState* row = states.data() + depth * checks;
    TailMask keep = tail.valid;
    std::fill(counters.begin(), counters.end(), std::array<FailureCounter, kTailColumns / 64>{});
    for (size_t c = 0; c < checks; ++c) {
      const Check& check = plan.checks[c];
      const bool run = check.kind == CheckKind::kRunOf || check.kind == CheckKind::kRunAny;
      static constexpr TailMask kNone{};
      const TailMask& passes =
          run && row[c].count > check.most_run ? kNone : tail.passes[c][KeyOf(check, row[c])];
      for (size_t w = 0; w < keep.size(); ++w) {
        if (check.group == kMustHold)
          keep[w] &= passes[w];
        else
          counters[check.group][w].Add(~passes[w] & tail.valid[w]);
      }
    }
    for (size_t g = 0; g < counters.size(); ++g)
      for (size_t w = 0; w < keep.size(); ++w) keep[w] &= counters[g][w].AtMost(plan.tolerance[g]);
    sink.Block(tail, column, keep);
  }

  Verdict JudgeAll(int depth) {
    const size_t count = checks;
    const Check* const list = plan.checks.data();
    const CheckState* row = states.data() + depth * count;
    bool sure = true;
    std::fill(failed.begin(), failed.end(), 0);
    std::fill(open.begin(), open.end(), 0);
    for (size_t c = 0; c < count; ++c) {
      const Check& check = list[c];
      const Verdict verdict = Judge(check, row[c], depth);
      if (check.group == kMustHold) {
        if (verdict == Verdict::kFails) return Verdict::kFails;
        sure = sure && verdict == Verdict::kSure;
      } else if (verdict == Verdict::kFails) {
        if (++failed[check.group] > plan.tolerance[check.group]) return Verdict::kFails;
      } else if (verdict == Verdict::kOpen) {
        ++open[check.group];
      }
    }
    for (size_t g = 0; g < failed.size(); ++g)
      sure = sure && failed[g] + open[g] <= plan.tolerance[g];
    return sure ? Verdict::kSure : Verdict::kOpen;
  }

  void Visit(int depth, PackedColumn column) {
    const Verdict verdict = JudgeAll(depth);
    if (verdict == Verdict::kFails) return;
    // Above the split the branch is shared with other prefixes: only this prefix's part is taken.
    if (verdict == Verdict::kSure && depth >= split) return sink.Branch(plan, tail, depth, column);
    if (depth == tail.from) return Block(depth, column);
    // Held in locals: the states are bytes, and a store of a byte may be a store to anything.
    const size_t count = checks;
    const Check* const list = plan.checks.data();
    const CheckState* row = states.data() + depth * count;
    CheckState* next = states.data() + (depth + 1) * count;
    for (const uint8_t sign : plan.signs[depth]) {
      if (depth < split && sign != screen::SignOfMatch(prefix, depth)) continue;
      for (size_t c = 0; c < count; ++c) {
        next[c] = row[c];
        Update(list[c], next[c], depth, sign);
      }
      Visit(depth + 1, screen::WithSign(column, depth, static_cast<screen::SignCode>(sign)));
    }
  }

  void Walk(int split_depth, PackedColumn task_prefix) {
    split = split_depth;
    prefix = task_prefix;
    Visit(0, 0);
  }
};

// Calls `visit` with every column of matches depth to `to` - 1 after the given first matches,
// in the development's order.
template <class Visit>
void ForEachPrefix(const Plan& plan, int depth, int to, PackedColumn column, const Visit& visit) {
  if (depth == to) return visit(column);
  for (const uint8_t sign : plan.signs[depth])
    ForEachPrefix(plan, depth + 1, to,
                  screen::WithSign(column, depth, static_cast<screen::SignCode>(sign)), visit);
}

struct ListSink {
  std::vector<PackedColumn> columns;
  void Block(const Tail& tail, PackedColumn column, const TailMask& keep) {
    for (size_t w = 0; w < keep.size(); ++w)
      for (uint64_t bits = keep[w]; bits != 0; bits &= bits - 1)
        columns.push_back(column | tail.columns[64 * w + std::countr_zero(bits)]);
  }
  void Branch(const Plan& plan, const Tail& tail, int depth, PackedColumn column) {
    // Grown by doubling, as push_back grows it: a reserve of just what comes would copy the
    // list again for every branch.
    const size_t needed = columns.size() + plan.rest[depth];
    if (needed > columns.capacity()) columns.reserve(std::max(needed, 2 * columns.capacity()));
    ForEachPrefix(plan, depth, tail.from, column, [&](PackedColumn prefix) {
      const size_t at = columns.size();
      columns.resize(at + tail.size);
      PackedColumn* out = columns.data() + at;
      for (size_t i = 0; i < tail.size; ++i) out[i] = prefix | tail.columns[i];
    });
  }
};

struct CountSink {
  uint64_t count = 0;
  void Block(const Tail&, PackedColumn, const TailMask& keep) {
    for (const uint64_t bits : keep) count += static_cast<uint64_t>(std::popcount(bits));
  }
  void Branch(const Plan& plan, const Tail&, int depth, PackedColumn) { count += plan.rest[depth]; }
};

// The prefixes of the first `split` matches, in the development's order: enough of them that
// threads taking the next one as they finish stay busy to the end.
int SplitDepth(const Plan& plan, unsigned threads) {
  if (threads <= 1) return 0;
  int split = 0;
  uint64_t prefixes = 1;
  while (split < kMatches - 1 && prefixes < 32ull * threads) prefixes *= plan.signs[split++].size();
  return split;
}

// The tail starts at the first match from which at most kTailColumns columns follow, and below
// the split.
int TailStart(const Plan& plan, int split) {
  int from = split;
  while (plan.rest[from] > kTailColumns) ++from;
  return from;
}

std::vector<PackedColumn> Prefixes(const Plan& plan, int split) {
  // The development of the first `split` matches, with the rest left at sign code 0.
  std::vector<PackedColumn> prefixes = {0};
  for (int m = 0; m < split; ++m) {
    std::vector<PackedColumn> longer;
    for (const PackedColumn p : prefixes)
      for (const uint8_t sign : plan.signs[m])
        longer.push_back(screen::WithSign(p, m, static_cast<screen::SignCode>(sign)));
    prefixes.swap(longer);
  }
  return prefixes;
}

// Runs `walk(task)` for every task on the threads; what a thread throws is thrown here once they
// have all stopped.
template <class Walk>
void RunTasks(size_t tasks, unsigned threads, const Walk& walk) {
  std::atomic<size_t> next{0};
  std::exception_ptr thrown;
  std::mutex thrown_lock;
  const auto work = [&] {
    try {
      for (size_t task; (task = next.fetch_add(1)) < tasks;) walk(task);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(thrown_lock);
      if (!thrown) thrown = std::current_exception();
      next = tasks;
    }
  };
  const unsigned helpers = static_cast<unsigned>(std::min<size_t>(threads, tasks)) - 1;
  std::vector<std::thread> pool;
  pool.reserve(helpers);
  try {
    for (unsigned t = 0; t < helpers; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // A thread that cannot start leaves its tasks to the others.
  }
  work();
  for (std::thread& thread : pool) thread.join();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace

std::vector<PackedColumn> KeptColumns(const Forecast& forecast, const Conditions& conditions,
                                      unsigned threads) {
  const Plan plan = MakePlan(forecast, conditions);
  const int split = SplitDepth(plan, threads);
  const Tail tail = MakeTail(plan, TailStart(plan, split));
  const std::vector<PackedColumn> prefixes = Prefixes(plan, split);
  std::vector<std::vector<PackedColumn>> parts(prefixes.size());
  RunTasks(prefixes.size(), std::max(1u, threads), [&](size_t task) {
    ListSink sink;
    Walker<ListSink> walker(plan, tail, sink);
    walker.Walk(split, prefixes[task]);
    parts[task] = std::move(sink.columns);
  });
  if (parts.size() == 1) return std::move(parts[0]);
  // The parts put end to end, each copied by a thread.
  std::vector<size_t> offsets(parts.size() + 1, 0);
  for (size_t p = 0; p < parts.size(); ++p) offsets[p + 1] = offsets[p] + parts[p].size();
  std::vector<PackedColumn> columns(offsets.back());
  RunTasks(parts.size(), std::max(1u, threads), [&](size_t task) {
    std::copy(parts[task].begin(), parts[task].end(), columns.begin() + offsets[task]);
    std::vector<PackedColumn>().swap(parts[task]);
  });
  return columns;
}

namespace {

// The columns the plan's first `active` checks keep, with the first `groups` groups.
uint64_t CountByPlan(const Plan& plan, const Tail& tail, int split,
                     const std::vector<PackedColumn>& prefixes, size_t active, size_t groups,
                     unsigned threads) {
  std::vector<uint64_t> counts(prefixes.size());
  RunTasks(prefixes.size(), std::max(1u, threads), [&](size_t task) {
    CountSink sink;
    Walker<CountSink> walker(plan, tail, sink, active, groups);
    walker.Walk(split, prefixes[task]);
    counts[task] = sink.count;
  });
  uint64_t total = 0;
  for (const uint64_t count : counts) total += count;
  return total;
}

}  // namespace

uint64_t CountKept(const Forecast& forecast, const Conditions& conditions, unsigned threads) {
  const Plan plan = MakePlan(forecast, conditions);
  const int split = SplitDepth(plan, threads);
  const Tail tail = MakeTail(plan, TailStart(plan, split));
  return CountByPlan(plan, tail, split, Prefixes(plan, split), plan.checks.size(),
                     plan.tolerance.size(), threads);
}

DevelopmentCount CountRemovals(const Forecast& forecast, const Conditions& conditions,
                               uint64_t kept, unsigned threads) {
  // Those refused first by condition i are those the conditions before it keep, less those that
  // it keeps as well: counts of growing sets of conditions, one after another. The plan lists the
  // must-hold conditions first and then each group's, so every set is the plan's first checks.
  DevelopmentCount count;
  count.development = DevelopmentSize(forecast);
  count.kept = kept;
  const Plan plan = MakePlan(forecast, conditions);
  const int split = SplitDepth(plan, threads);
  const Tail tail = MakeTail(plan, TailStart(plan, split));
  const std::vector<PackedColumn> prefixes = Prefixes(plan, split);
  uint64_t before = count.development;
  size_t active = 0;
  const size_t steps = conditions.must.size() + conditions.groups.size();
  for (size_t step = 0; step < steps; ++step) {
    const bool must = step < conditions.must.size();
    active += must ? 1 : conditions.groups[step - conditions.must.size()].conditions.size();
    const size_t groups = must ? 0 : step - conditions.must.size() + 1;
    const uint64_t after = step + 1 == steps
                               ? kept
                               : CountByPlan(plan, tail, split, prefixes, active, groups, threads);
    (must ? count.removed_by_must : count.removed_by_group).push_back(before - after);
    before = after;
  }
  return count;
}

}  // namespace comb1x2
