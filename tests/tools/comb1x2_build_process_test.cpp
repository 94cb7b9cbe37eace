// comb1x2 build run as a process of its own and stopped from outside at every stage: by SIGINT,
// SIGTERM and SIGHUP at a chosen system call (strace injects them), by SIGKILL at a chosen call
// and at moments drawn from a printed seed, and by another build or reader holding the folder.
// After each, the folder holds the old combination, the new one, or no PAR file; never a mix. And
// the order in which a build syncs and renames, that makes this hold after a power loss too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/tool.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/combination_fixtures.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

extern char** environ;

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;
using Clock = std::chrono::steady_clock;

constexpr size_t kColumnsPerFile = 16320;

constexpr size_t kPoolLines = 4096;

// The pool of lines a columns text is drawn from: every 500th line is an excluded column.
std::vector<std::string> PoolOf(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::string> pool;
  for (size_t j = 0; j < kPoolLines; ++j) {
    std::string line = j % 500 == 0 ? "-" : "";
    for (int m = 0; m < 15; ++m) line += "1X2"[random() % 3];
    pool.push_back(line + "\n");
  }
  return pool;
}

// A columns text of `count` lines drawn in turn from the pool that the seed gives.
struct ColumnsText {
  ColumnsText(uint32_t seed, size_t count) : pool(PoolOf(seed)), remaining(count) {}
  // The next piece of the text; empty at its end.
  std::string_view Next() {
    chunk.clear();
    for (; remaining != 0 && chunk.size() < (1u << 20); --remaining)
      chunk += pool[next++ % pool.size()];
    return chunk;
  }
  std::vector<std::string> pool;
  size_t remaining;
  size_t next = 0;
  std::string chunk;
};

using Producer = std::function<std::string_view()>;

Producer TextOf(uint32_t seed, size_t count) {
  auto text = std::make_shared<ColumnsText>(seed, count);
  return [text] { return text->Next(); };
}

// The combination a build of TextOf(seed, count) writes, written here straight from the tool's
// own reading and encoding, without the build's syncs: the same files in a fraction of the time.
void WriteAsBuilt(const fs::path& folder, uint32_t seed, size_t count, uint16_t type) {
  std::string pool_text;
  for (const std::string& line : PoolOf(seed)) pool_text += line;
  std::istringstream pool_input(pool_text);
  const ReadColumns pool = ReadColumnText(pool_input, kPoolLines);
  ASSERT_EQ(pool.columns.size(), kPoolLines) << pool.refusal;
  std::vector<screen::PackedColumn> columns(count);
  for (size_t i = 0; i < count; ++i) columns[i] = pool.columns[i % kPoolLines];
  fs::create_directories(folder);
  testing_support::WriteCombination(folder, EncodeCombination(columns, type));
  testing_support::WriteBytes(folder / kTableFileName, scrutiny::StandardMismatchTable());
}

struct Child {
  pid_t pid = -1;
  int input = -1;  // the write end of its standard input
  fs::path out, err;
};

struct Ended {
  int status = 0;  // as wait gives it
  long max_rss_kb = 0;
  std::string out, err;
};

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Child Start(const std::vector<std::string>& command, const fs::path& logs) {
  static int started = 0;
  Child child;
  const std::string tag = std::to_string(++started);
  child.out = logs / (tag + ".out");
  child.err = logs / (tag + ".err");
  int input[2];
  if (::pipe2(input, O_CLOEXEC) != 0) return child;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, child.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, child.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  child.input = input[1];
  return child;
}

// Writes what the producer gives until its end or until the child stops reading, then closes
// the child's input.
void Feed(Child& child, const Producer& produce) {
  for (std::string_view piece = produce(); !piece.empty(); piece = produce()) {
    while (!piece.empty()) {
      const ssize_t n = ::write(child.input, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) goto done;  // EPIPE: the child has ended
      piece.remove_prefix(static_cast<size_t>(n));
    }
  }
done:
  ::close(child.input);
  child.input = -1;
}

Ended Wait(Child& child) {
  if (child.input >= 0) ::close(child.input);
  Ended ended;
  struct rusage usage {};
  ::wait4(child.pid, &ended.status, 0, &usage);
  ended.max_rss_kb = usage.ru_maxrss;
  ended.out = Contents(child.out);
  ended.err = Contents(child.err);
  return ended;
}

bool HasEnded(const Child& child) {
  siginfo_t info{};
  return ::waitid(P_PID, child.pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child.pid;
}

// Whether any of them ends within the time: a command that must wait gets a fair chance to
// show that it does not.
bool AnyEndsWithin(const std::vector<const Child*>& children, std::chrono::milliseconds time) {
  for (const auto until = Clock::now() + time; Clock::now() < until;) {
    for (const Child* child : children)
      if (HasEnded(*child)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Polls for at most 20 s: the generous bound of a wait that must end.
bool Eventually(const std::function<bool()>& condition) {
  for (const auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

bool EndedBy(int status, int signal) {
  return (WIFSIGNALED(status) && WTERMSIG(status) == signal) ||
         (WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal);  // through strace
}

std::string InProcess(const Arguments& arguments, int* status = nullptr) {
  const testing_support::ToolRun run = testing_support::Tool(arguments);
  if (status) *status = run.status;
  return run.out + run.err;
}

bool HasStaging(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(".comb1x2-")) return true;
  return false;
}

bool StraceRuns(const fs::path& logs) {
  Child child = Start({"strace", "-qq", "-o", "/dev/null", "true"}, logs);
  if (child.pid < 0) return false;
  const Ended ended = Wait(child);
  return WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0;
}

enum class FolderHolds { kOld, kNew, kNoPar, kMix };

std::ostream& operator<<(std::ostream& out, FolderHolds holds) {
  const char* names[] = {"the old combination", "the new combination", "no PAR file", "a mix"};
  return out << names[static_cast<int>(holds)];
}

// The old combination (type 0) and the new one (type 1), both of 1000 files; built once, each
// into a folder of its own, with what `stats` says of each (its figures and its SHA-256).
class InterruptedBuild : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::signal(SIGPIPE, SIG_IGN);
    shared_ = new Shared;
    BuildInto(shared_->old_folder, OldText(), {"--type", "0"});
    const auto start = Clock::now();
    BuildInto(shared_->new_folder, NewText(), {});
    shared_->build_time = Clock::now() - start;
    TakeStats();
  }
  static void TakeStats() {
    shared_->old_stats = InProcess({"stats", shared_->old_folder.string()});
    shared_->new_stats = InProcess({"stats", shared_->new_folder.string()});
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }

  static constexpr uint32_t kOldSeed = 1, kNewSeed = 2;
  static constexpr size_t kOldColumns = 999 * kColumnsPerFile + 16000;
  static constexpr size_t kNewColumns = 1000 * kColumnsPerFile;
  static Producer OldText() { return TextOf(kOldSeed, kOldColumns); }
  static Producer NewText() { return TextOf(kNewSeed, kNewColumns); }

  static void BuildInto(const fs::path& folder, const Producer& text,
                        const std::vector<std::string>& options) {
    std::vector<std::string> command = {COMB1X2_BINARY, "build", folder.string()};
    command.insert(command.end(), options.begin(), options.end());
    Child child = Start(command, shared_->logs.path);
    Feed(child, text);
    const Ended ended = Wait(child);
    ASSERT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0) << ended.err;
  }

  // The work folder holding a fresh copy of one of the two combinations.
  fs::path WithACopyOf(const fs::path& combination) {
    const fs::path folder = work_.path / "combination";
    fs::remove_all(folder);
    fs::copy(combination, folder, fs::copy_options::recursive);
    return folder;
  }
  fs::path WithTheOldCombination() { return WithACopyOf(shared_->old_folder); }

  static FolderHolds Holds(const fs::path& folder) {
    int status;
    const std::string check = InProcess({"check", folder.string()}, &status);
    if (status != kExitDone)
      return check.find("COMB_1X2.PAR: no existe") != std::string::npos ? FolderHolds::kNoPar
                                                                        : FolderHolds::kMix;
    const std::string stats = InProcess({"stats", folder.string()});
    if (stats == shared_->old_stats) return FolderHolds::kOld;
    if (stats == shared_->new_stats) return FolderHolds::kNew;
    return FolderHolds::kMix;
  }

  // Holds() names the type 0 combination old and the type 1 one new; a build of type 0 over
  // type 1 sees them the other way round.
  static FolderHolds AsTheBuildSeesIt(FolderHolds holds, bool back) {
    if (!back) return holds;
    if (holds == FolderHolds::kOld) return FolderHolds::kNew;
    if (holds == FolderHolds::kNew) return FolderHolds::kOld;
    return holds;
  }

  struct Shared {
    ScratchFolder templates, logs;
    fs::path old_folder = templates.path / "old";
    fs::path new_folder = templates.path / "new";
    std::string old_stats, new_stats;
    Clock::duration build_time{};
  };
  static Shared* shared_;
  ScratchFolder work_;
};

InterruptedBuild::Shared* InterruptedBuild::shared_ = nullptr;

// Which combination a build writes over which: type 1 over type 0, or back.
enum class Direction { kOneOverZero, kZeroOverOne };

// A signal sent to the build by strace at the given call: what the folder holds afterwards, and
// what the build said. Each case is a test of its own, so that they run side by side.
struct SignalCase {
  std::string name;
  const char* call;
  const char* signal_name;
  int signal;
  int when;           // the call's number, from 1
  FolderHolds holds;  // old and new as the build sees them
  Direction direction = Direction::kOneOverZero;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) { return out << c.name; }

// 1000 column files and the table are renamed, then the PAR file (rename 1002); 1002 files are
// written and synced under the staging folder before that.
std::vector<SignalCase> SignalCases() {
  std::vector<SignalCase> cases = {
      {"SIGTERM at the PAR file's rename", "renameat", "TERM", SIGTERM, 1002, FolderHolds::kNew},
      {"SIGINT while the input is read", "read", "INT", SIGINT, 50, FolderHolds::kOld},
      {"SIGINT at the 500th file written", "write", "INT", SIGINT, 500, FolderHolds::kOld},
      {"SIGHUP at the 10th sync", "fsync", "HUP", SIGHUP, 10, FolderHolds::kOld},
      {"SIGKILL at the 500th sync", "fsync", "KILL", SIGKILL, 500, FolderHolds::kOld},
      {"SIGKILL at the old PAR file's removal", "unlinkat", "KILL", SIGKILL, 1, FolderHolds::kOld},
      {"SIGKILL at the PAR file's rename", "renameat", "KILL", SIGKILL, 1002, FolderHolds::kNoPar},
  };
  // Among the column files' renames, both ways: SIGINT waits for the commit to end, SIGKILL
  // leaves no PAR file, whichever type is written over which.
  for (const Direction direction : {Direction::kOneOverZero, Direction::kZeroOverOne}) {
    const std::string way =
        direction == Direction::kOneOverZero ? ", type 1 over 0" : ", type 0 over 1";
    for (const int k : {1, 10, 500, 999}) {
      const std::string at = " at rename " + std::to_string(k) + way;
      cases.push_back({"SIGINT" + at, "renameat", "INT", SIGINT, k, FolderHolds::kNew, direction});
      cases.push_back(
          {"SIGKILL" + at, "renameat", "KILL", SIGKILL, k, FolderHolds::kNoPar, direction});
    }
  }
  return cases;
}

// "SIGINT at rename 10, type 1 over 0" as "SIGINT_at_rename_10_type_1_over_0".
std::string CaseName(const ::testing::TestParamInfo<SignalCase>& info) {
  std::string name;
  for (const char c : info.param.name) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (!name.empty() && name.back() != '_' && c != '\'')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// Each case runs in a process of its own: the two combinations are written straight, as the
// build writes them, rather than built again for every case.
class SignalledBuild : public InterruptedBuild, public ::testing::WithParamInterface<SignalCase> {
 protected:
  static void SetUpTestSuite() {
    ::signal(SIGPIPE, SIG_IGN);
    shared_ = new Shared;
    WriteAsBuilt(shared_->old_folder, kOldSeed, kOldColumns, 0);
    WriteAsBuilt(shared_->new_folder, kNewSeed, kNewColumns, 1);
    TakeStats();
  }
};

TEST_P(SignalledBuild, LeavesTheOldOrTheNewCombination) {
  if (!StraceRuns(shared_->logs.path))
    GTEST_SKIP() << "strace cannot trace here (missing, or ptrace not allowed)";
  const SignalCase& c = GetParam();
  const bool back = c.direction == Direction::kZeroOverOne;
  const fs::path folder = WithACopyOf(back ? shared_->new_folder : shared_->old_folder);
  const std::string injection = std::string("inject=") + c.call + ":signal=" + c.signal_name +
                                ":when=" + std::to_string(c.when);
  std::vector<std::string> command = {"strace",
                                      "-qq",
                                      "-o",
                                      "/dev/null",
                                      "-e",
                                      std::string("trace=") + c.call,
                                      "-e",
                                      injection,
                                      COMB1X2_BINARY,
                                      "build",
                                      folder.string(),
                                      "--force"};
  if (back) command.insert(command.end(), {"--type", "0"});
  Child child = Start(command, shared_->logs.path);
  Feed(child, back ? OldText() : NewText());
  const Ended ended = Wait(child);
  EXPECT_TRUE(EndedBy(ended.status, c.signal)) << "status " << ended.status << " " << ended.err;
  EXPECT_EQ(AsTheBuildSeesIt(Holds(folder), back), c.holds);
  // What the build said is what it did.
  const bool written = c.holds == FolderHolds::kNew;
  EXPECT_EQ(ended.out.starts_with("Combinación escrita: 1.000 ficheros"), written) << ended.out;
  if (c.signal != SIGKILL) {
    EXPECT_FALSE(HasStaging(folder));
    const bool said_interrupted =
        ended.err.find("interrumpida: la combinación de") != std::string::npos;
    EXPECT_EQ(said_interrupted, c.holds == FolderHolds::kOld && c.call != std::string("read"))
        << ended.err;
  }
}

INSTANTIATE_TEST_SUITE_P(AtAChosenCall, SignalledBuild, ::testing::ValuesIn(SignalCases()),
                         CaseName);

TEST_F(InterruptedBuild, SigkillAtAnyMomentLeavesNoMixAndTheNextBuildCleansUp) {
  const char* replay = std::getenv("COMB1X2_KILL_SEED");
  const uint32_t seed =
      replay ? static_cast<uint32_t>(std::strtoul(replay, nullptr, 10)) : std::random_device{}();
  std::cout << "SIGKILL moments from seed " << seed << " (COMB1X2_KILL_SEED replays them)\n";
  RecordProperty("kill_seed", std::to_string(seed));
  std::mt19937 random(seed);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(shared_->build_time);
  std::uniform_int_distribution<int64_t> moment(0, span.count());
  for (int run = 0; run < 6; ++run) {
    const fs::path folder = WithTheOldCombination();
    const auto after = std::chrono::microseconds(moment(random));
    Child child = Start({COMB1X2_BINARY, "build", folder.string(), "--force"}, shared_->logs.path);
    const auto start = Clock::now();
    std::thread feeder([&] { Feed(child, NewText()); });
    std::this_thread::sleep_until(start + after);
    ::kill(child.pid, SIGKILL);
    feeder.join();
    Wait(child);
    const FolderHolds holds = Holds(folder);
    EXPECT_NE(holds, FolderHolds::kMix)
        << "seed " << seed << ", killed after " << after.count() << " µs";
    if (run == 5) {  // what the killed builds left, a build removes
      Child again =
          Start({COMB1X2_BINARY, "build", folder.string(), "--force"}, shared_->logs.path);
      Feed(again, NewText());
      const Ended ended = Wait(again);
      EXPECT_EQ(ended.status, 0) << ended.err;
      EXPECT_FALSE(HasStaging(folder));
      EXPECT_EQ(Holds(folder), FolderHolds::kNew);
    }
  }
}

// The calls of a build that make its files last, as strace -y gives them, one step a call: "sync
// NAME" (a file or folder, the staging folder as "staging", the folder itself as "."), "in NAME"
// (a rename into the folder), "remove NAME" (from the folder). Failed calls are left out; strace
// pads the process number with blanks to a width.
std::vector<std::string> DiskSteps(const std::string& trace, const fs::path& folder) {
  static const std::regex kSync(R"re(^\d+ +fsync\(\d+<([^>]*)>\) += 0$)re");
  static const std::regex kRename(R"re(^\d+ +renameat\(.*, "([^"]*)"\) += 0$)re");
  static const std::regex kRemove(R"re(^\d+ +unlinkat\(\d+<([^>]*)>, "([^"]*)", 0\) += 0$)re");
  static const std::regex kStaging(R"re(\.comb1x2-[A-Za-z0-9]{6})re");
  const std::string dir = fs::canonical(folder).string();
  const auto relative = [&](std::string path) {
    path = path == dir ? "." : path.substr(dir.size() + 1);
    return std::regex_replace(path, kStaging, "staging");
  };
  std::vector<std::string> steps;
  std::istringstream lines(trace);
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, match, kSync)) steps.push_back("sync " + relative(match[1]));
    if (std::regex_match(line, match, kRename)) steps.push_back("in " + match[1].str());
    if (std::regex_match(line, match, kRemove) && match[1] == dir)
      steps.push_back("remove " + match[2].str());
  }
  return steps;
}

TEST(BuildOnTheDisk, EveryFileAndTheFolderAreSyncedBeforeTheyCount) {
  ScratchFolder logs;
  if (!StraceRuns(logs.path)) GTEST_SKIP() << "strace cannot trace here";
  const std::vector<std::string> staged = {"sync staging/COMB_1X2.000", "sync staging/COMB_1X2.001",
                                           "sync staging/COMB_1X2.002", "sync staging/COMBIMAT.1X2",
                                           "sync staging/COMB_1X2.PAR", "sync staging"};
  const std::vector<std::string> renamed = {"in COMB_1X2.000", "in COMB_1X2.001", "in COMB_1X2.002",
                                            "in COMBIMAT.1X2"};
  const std::vector<std::string> par_last = {"in COMB_1X2.PAR", "sync ."};
  struct Case {
    const char* name;
    size_t old_columns;  // 0: no combination there
    std::vector<std::vector<std::string>> steps;
  };
  const Case cases[] = {
      {"into an empty folder", 0, {staged, {"sync ."}, renamed, {"sync ."}, par_last}},
      {"over 4 files",
       3 * kColumnsPerFile + 5,
       {staged,
        {"remove COMB_1X2.PAR", "sync ."},
        renamed,
        {"remove COMB_1X2.003", "sync ."},
        par_last}},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    if (c.old_columns != 0) {
      Child old = Start({COMB1X2_BINARY, "build", scratch.path.string()}, logs.path);
      Feed(old, TextOf(6, c.old_columns));
      ASSERT_EQ(Wait(old).status, 0) << c.name;
    }
    const fs::path trace = logs.path / "trace";
    Child child = Start(
        {"strace", "-f", "-qq", "-y", "-o", trace.string(), "-e", "trace=fsync,renameat,unlinkat",
         COMB1X2_BINARY, "build", scratch.path.string(), "--force"},
        logs.path);
    Feed(child, TextOf(7, 2 * kColumnsPerFile + 5));
    ASSERT_EQ(Wait(child).status, 0) << c.name;
    std::vector<std::string> expected;
    for (const auto& part : c.steps) expected.insert(expected.end(), part.begin(), part.end());
    const std::string calls = Contents(trace);
    EXPECT_EQ(DiskSteps(calls, scratch.path), expected) << c.name << ", from the trace:\n" << calls;
  }
}

TEST_F(InterruptedBuild, ABuildAndAReaderWaitForTheBuildThatHoldsTheFolder) {
  struct Case {
    const char* name;
    bool force;
  };
  for (const Case& c : {Case{"both with --force", true}, Case{"neither with --force", false}}) {
    ScratchFolder scratch;
    const fs::path folder = scratch.path;
    FolderLock held;  // the test stands for a build that holds the folder
    ASSERT_EQ(LockFolder(folder, LockMode::kExclusive, LockWait::kWait, held),
              LockOutcome::kLocked);
    std::vector<std::string> build = {COMB1X2_BINARY, "build", folder.string()};
    if (c.force) build.push_back("--force");
    const std::string waiting = "comb1x2: " + folder.string() +
                                " está en uso por otra orden de comb1x2; se espera a que acabe\n";
    Child first = Start(build, shared_->logs.path), second = Start(build, shared_->logs.path);
    Feed(first, TextOf(3, 3 * kColumnsPerFile));
    Feed(second, TextOf(4, 2 * kColumnsPerFile));
    for (const Child* child : {&first, &second})
      ASSERT_TRUE(Eventually([&] { return Contents(child->err) == waiting; }))
          << c.name << ": " << Contents(child->err);

    Child no_wait = Start({COMB1X2_BINARY, "build", folder.string(), "--no-wait", "--force"},
                          shared_->logs.path);
    Feed(no_wait, TextOf(5, 10));
    const Ended refused = Wait(no_wait);
    EXPECT_EQ(WEXITSTATUS(refused.status), 1) << c.name;
    EXPECT_EQ(refused.err,
              "comb1x2: " + folder.string() + " está en uso por otra orden de comb1x2\n");
    Child reader = Start({COMB1X2_BINARY, "check", folder.string()}, shared_->logs.path);
    EXPECT_FALSE(AnyEndsWithin({&reader, &first, &second}, std::chrono::milliseconds(300)))
        << c.name << ": one did not wait";
    EXPECT_TRUE(fs::is_empty(folder));

    held = FolderLock();
    const Ended a = Wait(first), b = Wait(second), read = Wait(reader);
    const std::string three = "Combinación escrita: 3 ficheros",
                      two = "Combinación escrita: 2 ficheros";
    const bool a_wrote = a.out.starts_with(three), b_wrote = b.out.starts_with(two);
    const std::string holds = InProcess({"check", folder.string()});
    if (c.force) {
      EXPECT_TRUE(a_wrote && b_wrote) << c.name << ": " << a.err << b.err;
    } else {  // the one that came second found a combination there
      EXPECT_NE(a_wrote, b_wrote) << c.name;
      const std::string& refusal = a_wrote ? b.err : a.err;
      EXPECT_TRUE(refusal.ends_with("ya tiene una combinación (--force la sustituye)\n"))
          << refusal;
    }
    // The folder is the one that wrote last: it checks as 3 or 2 whole files.
    EXPECT_TRUE(holds.starts_with("Combinación válida: 3 ficheros") ||
                holds.starts_with("Combinación válida: 2 ficheros"))
        << holds;
    EXPECT_FALSE(HasStaging(folder));
    // The reader waited for the lock and read a whole folder or none.
    EXPECT_TRUE(read.out.starts_with("Combinación válida") ||
                read.err.find("COMB_1X2.PAR: no existe") != std::string::npos)
        << read.out << read.err;
  }
}

TEST_F(InterruptedBuild, AnEndlessLineIsRefusedWithItsNumberInLittleMemory) {
  struct Case {
    const char* name;
    std::string before;  // the lines before the endless one
    char fill;
    uint64_t gigabytes;
    const char* line;  // its number as said
  };
  const std::string column = "1X21X21X21X21X2\n";
  const Case cases[] = {
      {"2 GB of one line", column + column + column, 'X', 2, "4"},
      {"1 GB of NULs", column, '\0', 1, "2"},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    Child child = Start({COMB1X2_BINARY, "build", scratch.path.string()}, shared_->logs.path);
    const std::string block(1u << 20, c.fill);
    uint64_t blocks = c.gigabytes << 10;
    bool first = true;
    Feed(child, [&]() -> std::string_view {
      if (std::exchange(first, false)) return c.before;
      if (blocks == 0) return {};
      --blocks;
      return block;
    });
    const Ended ended = Wait(child);
    const std::string shown = c.fill == 'X' ? std::string(40, 'X') : [] {
      std::string nuls;
      for (int i = 0; i < 40; ++i) nuls += "\\x00";
      return nuls;
    }();
    EXPECT_EQ(WEXITSTATUS(ended.status), 1) << c.name;
    EXPECT_EQ(ended.err, std::string("comb1x2: columnas no válidas:\n  línea ") + c.line + " \"" +
                             shown + "…\": tiene más de 1.024 bytes\n")
        << c.name;
    EXPECT_LT(ended.max_rss_kb, 100 * 1024) << c.name;
    EXPECT_TRUE(fs::is_empty(scratch.path)) << c.name;
  }
}

}  // namespace
}  // namespace comb1x2
