// comb1x2 build of the largest combination, 16,320,000 columns of text (261 MB, in a file in the
// page cache, read as `comb1x2 build DIR < FILE` reads it), into 1000 column files. Each run
// times, one after the other, the steps of a build: reading the text into columns, encoding the
// files, writing them under a staging folder, syncing them (which depends on the disk, so it is
// reported apart), and the commit (renames and folder syncs); then a whole `comb1x2 build
// --force` from the same file. Beside them, the floor of the writing: the same bytes written into
// 1000 fresh files with plain open, write, close.
//
//   bench_build [FOLDER] [--runs N]
//
// Prints the processor, the median of N runs of each step, columns a second for parsing +
// encoding + writing (the build's own work; the syncs and the commit's renames and folder syncs
// wait on the disk, whose pace changes from run to run, so the whole build is shown but not
// reckoned from), the ratio of the writing to its floor, and the ratio of the parse to reading
// the same text line by line with std::getline. The parse has one path, the portable sign table,
// on every processor.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/tool.h"
#include "scrutiny/core/combination_format.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kColumns = scrutiny::kMaxColumns;

std::string ColumnsText() {
  std::mt19937 random(2026);
  std::string text;
  text.reserve(kColumns * 17);
  for (size_t i = 0; i < kColumns; ++i) {
    if (i % 1000 == 999) text += '-';
    for (int m = 0; m < screen::kMatches; ++m) text += "1X2"[random() % 3];
    text += '\n';
  }
  return text;
}

double Seconds(const std::function<void()>& step) {
  const auto start = Clock::now();
  step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_build: %s\n", what.c_str());
  std::exit(1);
}

void WritePlainly(const fs::path& folder, const std::vector<comb1x2::NewFile>& files) {
  fs::create_directory(folder);
  for (const comb1x2::NewFile& file : files) {
    const int fd =
        ::open((folder / file.name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, file.bytes.data(), file.bytes.size()) !=
                      static_cast<ssize_t>(file.bytes.size()))
      Fail("cannot write " + file.name);
    ::close(fd);
  }
}

// How the text was read before the block reader: std::getline and a parse of each line.
void ReadLineByLine(const fs::path& text_file) {
  std::ifstream in(text_file, std::ios::binary);
  std::vector<screen::PackedColumn> columns;
  std::string line;
  while (std::getline(in, line)) {
    const comb1x2::ParsedLine parsed = comb1x2::ParseColumnLine(line);
    if (parsed.kind == comb1x2::LineKind::kColumn) columns.push_back(parsed.column);
  }
  if (columns.size() != kColumns) Fail("the reference read otherwise");
}

// The processor's name as the kernel gives it, for the figures' record.
std::string ProcessorModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);)
    if (line.starts_with("model name"))
      return line.substr(std::min(line.size(), line.find(':') + 2));
  return "unknown";
}

struct Step {
  const char* name;
  std::vector<double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  fs::path base;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      base = argv[i];
  }
  const bool own_base = base.empty();
  if (own_base) {
    std::string pattern = (fs::temp_directory_path() / "bench-build-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder");
    base = pattern;
  }
  const fs::path folder = base / "combination";
  const fs::path floor = base / "floor";
  fs::create_directories(folder);
  std::printf("Text of %zu columns ...\n", kColumns);
  const fs::path text_file = base / "columns.txt";
  std::ofstream(text_file, std::ios::binary) << ColumnsText();

  Step parse{"parse (text -> columns)", {}}, encode{"encode (columns -> files)", {}},
      write{"write (staging, no sync)", {}}, sync{"sync (files + staging folder)", {}},
      commit{"commit (renames + folder syncs)", {}}, whole{"comb1x2 build --force, whole", {}},
      plain{"floor: open, write, close", {}}, by_line{"reference: getline, line by line", {}};
  for (int run = 0; run < runs; ++run) {
    comb1x2::ReadColumns read;
    parse.seconds.push_back(Seconds([&] {
      std::ifstream in(text_file, std::ios::binary);
      read = comb1x2::ReadColumnText(in, kColumns);
    }));
    if (read.columns.size() != kColumns || !read.refusal.empty()) Fail("the text read otherwise");
    comb1x2::CombinationFiles files;
    encode.seconds.push_back(Seconds([&] { files = comb1x2::EncodeCombination(read.columns, 1); }));
    const auto named = comb1x2::FilesInOrder(files);

    comb1x2::FolderLock lock;
    if (comb1x2::LockFolder(folder, comb1x2::LockMode::kExclusive, comb1x2::LockWait::kWait,
                            lock) != comb1x2::LockOutcome::kLocked)
      Fail("cannot lock the folder");
    comb1x2::Staging staging;
    std::string reason;
    write.seconds.push_back(Seconds([&] {
      if (!comb1x2::WriteStaging(
              folder, named, [] { return false; }, staging, reason))
        Fail(reason);
    }));
    sync.seconds.push_back(Seconds([&] {
      if (!comb1x2::SyncStaging(staging, named, reason)) Fail(reason);
    }));
    commit.seconds.push_back(Seconds([&] {
      if (!comb1x2::CommitStaging(lock, folder.string(), named, comb1x2::kParFileName, staging,
                                  reason))
        Fail(reason);
    }));
    lock = comb1x2::FolderLock();

    plain.seconds.push_back(Seconds([&] { WritePlainly(floor, named); }));
    by_line.seconds.push_back(Seconds([&] { ReadLineByLine(text_file); }));
    fs::remove_all(floor);

    whole.seconds.push_back(Seconds([&] {
      std::ifstream in(text_file, std::ios::binary);
      std::ostringstream out, err;
      if (comb1x2::RunTool({"build", folder.string(), "--force"}, {in, out, err}) !=
          comb1x2::kExitDone)
        Fail(err.str());
    }));
  }

  std::printf("Processor: %s\n", ProcessorModel().c_str());
  std::printf("Medians of %d runs, %zu columns into 1000 files:\n", runs, kColumns);
  for (const Step* step : {&parse, &encode, &write, &sync, &commit, &whole, &plain, &by_line})
    std::printf("  %-34s %8.1f ms\n", step->name, 1000 * Median(step->seconds));
  const double working = Median(parse.seconds) + Median(encode.seconds) + Median(write.seconds);
  std::printf("  parse + encode + write: %.1f ms, %.1f M columns/s\n", 1000 * working,
              kColumns / working / 1e6);
  std::printf("  parse alone: %.1f M columns/s\n", kColumns / Median(parse.seconds) / 1e6);
  std::printf("  write / floor: %.2f\n", Median(write.seconds) / Median(plain.seconds));
  std::printf("  parse / line-by-line reference: %.2f\n",
              Median(parse.seconds) / Median(by_line.seconds));
  fs::remove(text_file);
  if (own_base) fs::remove_all(base);
  return 0;
}
