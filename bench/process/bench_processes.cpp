// The programs as whole processes, each beside its floor, started in turn (A B A B ...) so that a
// drift of the machine's speed moves both: medians of each and the median of the pairs' ratios.
//
//   bench_processes FOLDER [--runs N] [--comb1x2 PROGRAM]
//
// --comb1x2 measures another build of the tool (say, one linked dynamically) in the same rows.
// FOLDER holds a combination of 1000 column files and its COMBIMAT.1X2 (bench_combination FOLDER
// writes one). The first lines name the machine: its processor, the processors this process may
// run on (run it under `taskset -c 0,1` for a two-core stand-in) and the kernel path chosen
// (ESCRUTINIO_KERNEL=avx2 chooses one).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comb1x2/combination/parallel_walk.h"
#include "scrutiny/core/fast_path.h"

extern char** environ;

namespace {

using Command = std::vector<std::string>;

struct Pair {
  std::string name;
  Command a;
  Command b;  // the floor
  double goal;
};

double RunOnce(const Command& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "bench_processes: cannot start %s\n", argv[0]);
    std::exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_processes: %s ended with status %d\n", argv[0], status);
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string ProcessorName() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);)
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown processor";
}

}  // namespace

int main(int argc, char** argv) {
  std::string complaint;
  if (!scrutiny::ChooseKernelPath(std::getenv("ESCRUTINIO_KERNEL"), complaint)) {
    std::fprintf(stderr, "bench_processes: %s\n", complaint.c_str());
    return 2;
  }
  std::filesystem::path folder;
  int runs = 21;
  std::string tool = COMB1X2_BINARY;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--comb1x2") == 0 && i + 1 < argc)
      tool = argv[++i];
    else
      folder = argv[i];
  }
  if (folder.empty() || !std::filesystem::exists(folder / "COMB_1X2.999")) {
    std::fprintf(stderr,
                 "usage: bench_processes FOLDER [--runs N] (FOLDER: a 1000-file "
                 "combination, as bench_combination FOLDER writes it)\n");
    return 2;
  }
  const std::string dir = folder.string();
  const std::string threads = std::to_string(comb1x2::DefaultThreads());
  const std::string files = "1000";
  const std::string winning = "1X21X2X121X2X11";
  Command ten = {tool, "scrutinize", dir};
  for (const char* w : {"1X21X2X121X2X11", "111111111111111", "XXXXXXXXXXXXXXX", "222222222222222",
                        "1X21X21X21X21X2", "2X12X12X12X12X1", "11XX2211XX2211X", "X2X2X2X2X2X2X2X",
                        "121212121212121", "1X2X1X2X1X2X1X2"})
    ten.push_back(w);
  const Command all_floor = {FLOOR_READ_ONCE, dir, threads, files};
  const std::vector<Pair> pairs = {
      {"comb1x2 --version / nothing", {tool, "--version"}, {FLOOR_NOTHING}, 1.5},
      {"escrutinio --version / nothing", {ESCRUTINIO_BINARY, "--version"}, {FLOOR_NOTHING}, 1.5},
      {"scrutinize / read once, all threads", {tool, "scrutinize", dir, winning}, all_floor, 1.1},
      {"scrutinize --threads 1 / read once, 1 thread",
       {tool, "scrutinize", dir, winning, "--threads", "1"},
       {FLOOR_READ_ONCE, dir, "1", files},
       1.25},
      {"ten results / one result, all threads", ten, {tool, "scrutinize", dir, winning}, 1.3},
      {"possible, 6 unknown / read once, all threads",
       {tool, "possible", dir, "1X21X2??????1X2"},
       all_floor,
       1.5},
      {"check / read once, all threads", {tool, "check", dir}, all_floor, 1.1},
      {"stats / SHA-256 of the files alone", {tool, "stats", dir}, {FLOOR_SHA256, dir, files}, 1.1},
  };
  std::printf("%s; %s processors for this process; kernel path %s; %d runs a command\n",
              ProcessorName().c_str(), threads.c_str(), scrutiny::PathName(scrutiny::ActivePath()),
              runs);
  std::printf("  comb1x2: %s\n", tool.c_str());
  std::printf("  %-46s %9s %9s %7s %6s\n", "A / B", "A ms", "B ms", "A/B", "goal");
  for (const Pair& pair : pairs) {
    RunOnce(pair.a);  // warm-up
    RunOnce(pair.b);
    std::vector<double> a, b, ratios;
    for (int run = 0; run < runs; ++run) {
      a.push_back(RunOnce(pair.a));
      b.push_back(RunOnce(pair.b));
      ratios.push_back(a.back() / b.back());
    }
    std::printf("  %-46s %9.2f %9.2f %7.2f %6.2f\n", pair.name.c_str(), Median(a), Median(b),
                Median(ratios), pair.goal);
  }
  return 0;
}
