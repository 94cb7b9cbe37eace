/*
 * Times whole commands of the comb1x2 tool over a combination and sets them against a floor, the
 * bare cost of opening, reading and closing the same files. Each figure is a name and a closure;
 * all run once unmeasured, then in rounds, and the medians are looked up by name for the table and
 * the ratios. A second series repeats the one-thread scrutiny on each kernel path of the machine.
 * A file that cannot be read in full, or a command that fails, ends the process, so no figure
 * comes from a broken run.
 */
#include "tool_figures.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/scoring/possible_results.h"
#include "comb1x2/scoring/possible_tally.h"
#include "comb1x2/tool.h"
#include "scrutiny/core/combination_format.h"
#include "scrutiny/core/fast_path.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

double Milliseconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Takes its own copy, so sorting leaves the caller's list in run order. An even count averages the
// two middle values: 1, 2, 4, 9 gives (2 + 4) / 2 = 3. The list must not be empty, as there would
// be no middle to index.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The floor: every column file opened, read into one buffer and closed, once, the files shared
// out among the threads as the tool shares them.
void ReadEveryFileOnce(const fs::path& folder, uint32_t files, unsigned threads) {
  // Shared by all the threads: each draw of next++ gives a different file number, so every file is
  // read exactly once however fast each thread goes. A thread stops when it draws a number past
  // the last file.
  std::atomic<uint32_t> next{0};
  const auto read_files = [&] {
    // Made inside the lambda so that each thread reads into a buffer of its own.
    std::vector<uint8_t> buffer(scrutiny::kColumnBufferBytes);
    for (uint32_t k; (k = next++) < files;) {
      const int fd = ::open((folder / comb1x2::ColumnFileName(k)).c_str(), O_RDONLY);
      // The buffer may ask for more than a file holds, but the count must equal a full file, so
      // the combination has to consist of full files only.
      if (fd < 0 || ::read(fd, buffer.data(), buffer.size()) !=
                        static_cast<ssize_t>(scrutiny::kFullFileBytes)) {
        std::fprintf(stderr, "bench_combination: cannot read %s\n",
                     comb1x2::ColumnFileName(k).c_str());
        std::exit(1);
      }
      ::close(fd);
    }
  };
  // A jthread joins when destroyed, so the function returns, and the clock stops, only after the
  // last helper is done. Declared after the counter and the lambda, the helpers are also joined
  // before those go away.
  std::vector<std::jthread> helpers;
  // Starts at 1 because the calling thread works too; with threads = 1 no helper is made and the
  // read is purely sequential.
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(read_files);
  read_files();
}

// A command of the tool as a user runs it, output included.
void RunTool(const comb1x2::Arguments& arguments) {
  // The command gets an empty input, and its output goes to strings: formatting is part of the
  // time measured, a terminal's speed is not.
  std::istringstream in;
  std::ostringstream out, err;
  if (comb1x2::RunTool(arguments, {in, out, err}) != comb1x2::kExitDone) {
    std::fprintf(stderr, "bench_combination: comb1x2 %s failed: %s", arguments[0].c_str(),
                 err.str().c_str());
    std::exit(1);
  }
}

// Every column file's bytes, read once, for the figures of the examination alone.
std::vector<std::vector<uint8_t>> ColumnFilesInMemory(const fs::path& folder, uint32_t files) {
  std::vector<std::vector<uint8_t>> bytes(files, std::vector<uint8_t>(scrutiny::kFullFileBytes));
  for (uint32_t k = 0; k < files; ++k) {
    const int fd = ::open((folder / comb1x2::ColumnFileName(k)).c_str(), O_RDONLY);
    if (fd < 0 || ::read(fd, bytes[k].data(), bytes[k].size()) !=
                      static_cast<ssize_t>(scrutiny::kFullFileBytes)) {
      std::fprintf(stderr, "bench_combination: cannot read %s\n",
                   comb1x2::ColumnFileName(k).c_str());
      std::exit(1);
    }
    ::close(fd);
  }
  return bytes;
}

// What possible does with each file once it is read, on one thread: the test's scan and the
// count in one pass.
void TallyInMemory(const std::vector<std::vector<uint8_t>>& files, const char* partial_text) {
  // Dereferenced without a test, so partial_text must be a well-formed partial column; the one
  // caller passes a literal.
  const comb1x2::PartialColumn partial = *comb1x2::ParsePartialColumn(partial_text);
  comb1x2::ClassRule rule;
  rule.known = partial.known;
  comb1x2::PossibleTally tally =
      comb1x2::StartTally(comb1x2::WithUnknownMatches(rule, partial.unknown), 1);
  uint32_t sums = 0;
  for (const std::vector<uint8_t>& file : files)
    sums += comb1x2::ScanAndTallyColumns(tally, 0, file).column_sum;
  if (comb1x2::FinishTally(tally).empty() && sums == 0) std::exit(1);  // kept, not optimised away
}

// Works on a copy of the arguments, so the shared list of ten results does not gather another
// --threads with each run.
comb1x2::Arguments WithThreads(comb1x2::Arguments arguments, unsigned threads) {
  arguments.push_back("--threads");
  arguments.push_back(std::to_string(threads));
  return arguments;
}

}  // namespace

void MeasureTheTool(const fs::path& folder, uint32_t files, int runs) {
  // The same thread count serves the floor and the commands, which keeps their ratios comparable.
  const unsigned cores = comb1x2::DefaultThreads();
  const std::string dir = folder.string();
  const std::string winning = "1X21X2X121X2X11";
  // All ten results go into a single command, so its ratio to one result shows what nine more
  // results cost.
  comb1x2::Arguments ten = {"scrutinize", dir};
  for (const char* w : {"1X21X2X121X2X11", "111111111111111", "XXXXXXXXXXXXXXX", "222222222222222",
                        "1X21X21X21X21X2", "2X12X12X12X12X1", "11XX2211XX2211X", "X2X2X2X2X2X2X2X",
                        "121212121212121", "1X2X1X2X1X2X1X2"})
    ten.push_back(w);
  struct Figure {
    const char* name;
    std::function<void()> run;
  };
  // Loaded before any timing and held to the end, so the in-memory figure contains no file calls.
  const std::vector<std::vector<uint8_t>> in_memory = ColumnFilesInMemory(folder, files);
  const std::vector<Figure> figures = {
      {"floor, 1 thread", [&] { ReadEveryFileOnce(folder, files, 1); }},
      {"floor, all threads", [&] { ReadEveryFileOnce(folder, files, cores); }},
      {"one result, 1 thread",
       [&] {
         RunTool(WithThreads({"scrutinize", dir, winning}, 1));
       }},
      {"one result, all threads",
       [&] {
         RunTool(WithThreads({"scrutinize", dir, winning}, cores));
       }},
      {"ten results, 1 thread", [&] { RunTool(WithThreads(ten, 1)); }},
      {"ten results, all threads", [&] { RunTool(WithThreads(ten, cores)); }},
      {"one result --prized 10, all threads",
       [&] {
         RunTool(WithThreads({"scrutinize", dir, winning, "--prized", "10"}, cores));
       }},
      {"possible, 6 unknown, 1 thread",
       [&] {
         // Each unknown match can take three signs, so six leave 3^6 = 729 possible results; the
         // figures below with nine and fifteen leave 19,683 and 14,348,907.
         RunTool(WithThreads({"possible", dir, "1X21X2??????1X2"}, 1));
       }},
      {"possible, 6 unknown, in memory, 1 thread",
       [&] { TallyInMemory(in_memory, "1X21X2??????1X2"); }},
      {"possible, 6 unknown, all threads",
       [&] {
         RunTool(WithThreads({"possible", dir, "1X21X2??????1X2"}, cores));
       }},
      {"possible, 9 unknown, all threads",
       [&] {
         RunTool(WithThreads({"possible", dir, "1X21X2?????????"}, cores));
       }},
      {"possible, 15 unknown, all threads",
       [&] {
         RunTool(WithThreads({"possible", dir, "???????????????"}, cores));
       }},
      {"check, all threads",
       [&] {
         RunTool(WithThreads({"check", dir}, cores));
       }},
      {"stats, all threads",
       [&] {
         RunTool(WithThreads({"stats", dir}, cores));
       }},
  };
  // Keyed by the figure's name, which the ratios below repeat as literals. A name changed in one
  // place only would find a new, empty list, and Median cannot take one.
  std::map<std::string, std::vector<double>> times;
  for (const Figure& figure : figures) figure.run();  // warm-up
  // Each round runs every figure once, so a slow spell of the machine is spread over all of them
  // instead of falling on one.
  for (int run = 0; run < runs; ++run)
    for (const Figure& figure : figures) times[figure.name].push_back(Milliseconds(figure.run));
  // One result on one thread on each path of the machine.
  const std::vector<scrutiny::KernelPath> paths = scrutiny::PathsOfThisMachine();
  std::map<scrutiny::KernelPath, std::vector<double>> by_path;
  for (int run = 0; run < runs; ++run) {
    for (scrutiny::KernelPath path : paths) {
      // Set outside the timed closure, so switching paths does not count.
      scrutiny::ForcePath(path);
      by_path[path].push_back(Milliseconds([&] {
        RunTool(WithThreads({"scrutinize", dir, winning}, 1));
      }));
    }
  }
  // Ends the forcing before the heading below asks which path is active; otherwise it could name
  // the last one forced.
  scrutiny::ResetFastPath();

  const auto median = [&](const char* name) { return Median(times[name]); };
  std::printf("comb1x2, %u threads by default, path %s, %d runs, medians:\n", cores,
              scrutiny::PathName(scrutiny::ActivePath()), runs);
  for (const Figure& figure : figures)
    std::printf("  %-38s %8.2f ms\n", figure.name, median(figure.name));
  // The goals in brackets are only printed, never compared: a floor of 20 ms and a result of 25 ms
  // show 1.25 beside <= 1.3.
  std::printf("  ratios (goal):\n");
  std::printf("    one result, all threads / floor, all threads   %.2f (<= 1.3)\n",
              median("one result, all threads") / median("floor, all threads"));
  std::printf("    one result, 1 thread / floor, 1 thread         %.2f (<= 1.2)\n",
              median("one result, 1 thread") / median("floor, 1 thread"));
  std::printf("    ten results / one result, all threads          %.2f (<= 1.3)\n",
              median("ten results, all threads") / median("one result, all threads"));
  std::printf("    ten results / one result, 1 thread             %.2f (<= 1.3)\n",
              median("ten results, 1 thread") / median("one result, 1 thread"));
  std::printf("    possible, 6 unknown / floor, 1 thread          %.2f\n",
              median("possible, 6 unknown, 1 thread") / median("floor, 1 thread"));
  std::printf("    possible, 6 unknown / floor, all threads       %.2f (<= 1.5)\n",
              median("possible, 6 unknown, all threads") / median("floor, all threads"));
  // This line and the next give times in milliseconds, not ratios, and so do their goals.
  std::printf("    possible, 9 unknown, all threads               %.2f ms (<= 100)\n",
              median("possible, 9 unknown, all threads"));
  std::printf("    possible, 15 unknown, all threads              %.2f ms (<= 1000)\n",
              median("possible, 15 unknown, all threads"));
  std::printf("  one result, 1 thread, by path:\n");
  // The floor here is the median from the earlier rounds; it is not measured again for each path.
  for (scrutiny::KernelPath path : paths)
    std::printf("    %-20s %8.2f ms   %.2f of the floor\n", scrutiny::PathName(path),
                Median(by_path[path]), Median(by_path[path]) / median("floor, 1 thread"));
}

}  // namespace bench
