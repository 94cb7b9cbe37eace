// The test and the count of a combination of 1000 column files (16,320,000 columns), against
// reading the same files as the two phases do: open, read into one 65,312-byte buffer, close,
// every file twice. The files are written once into a scratch folder (or the folder given) and
// are in the page cache for every run, so the baseline is the cost of the file calls and the
// copies, not of a disk.
//
//   bench_combination [FOLDER] [--runs N]
//
// Prints the median of N runs of each (the examination in memory too): the baseline, test + count
// through the tool's walk with the chosen path (the widest of the CPU, or the one ESCRUTINIO_KERNEL
// names) and with the portable path, and their ratios; each row names the path it ran. The program
// walk is also measured with its installation in the folder and five folders below it: a folder
// one level below '/' (say /bench) gives the depths 1 and 6.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "comb1x2/combination/combination_builder.h"
#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/host_files.h"
#include "comb1x2/combination/host_walk.h"
#include "program_walk.h"
#include "scrutiny/core/fast_path.h"
#include "scrutiny/core/fast_scoring.h"
#include "scrutiny/core/hit_count.h"
#include "scrutiny/core/mismatch_table.h"
#include "tool_figures.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kFiles = 1000;

std::vector<screen::PackedColumn> RandomColumns() {
  std::mt19937 random(1998);
  std::vector<screen::PackedColumn> columns(kFiles * scrutiny::kColumnsPerFullFile);
  for (size_t i = 0; i < columns.size(); ++i) {
    screen::PackedColumn c = 0;
    for (int m = 0; m < screen::kMatches; ++m)
      c = screen::WithSign(c, m, static_cast<screen::SignCode>(random() % 3));
    if (i % 1000 == 999 && i < 60000000) c |= screen::kExclusionMark;
    columns[i] = c;
  }
  return columns;
}

void WriteCombinationFiles(const fs::path& folder) {
  const auto files = comb1x2::EncodeCombination(RandomColumns(), 1);
  std::string reason;
  if (!comb1x2::WriteFilesBeside(folder, comb1x2::FilesInOrder(files), reason)) {
    std::fprintf(stderr, "bench_combination: %s\n", reason.c_str());
    std::exit(1);
  }
}

// Every column file opened, read whole into the buffer and closed, twice.
bool ReadEveryFileTwice(const fs::path& folder) {
  static std::vector<uint8_t> buffer(scrutiny::kColumnBufferBytes);
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t k = 0; k < kFiles; ++k) {
      const int fd = ::open((folder / comb1x2::ColumnFileName(k)).c_str(), O_RDONLY);
      if (fd < 0) return false;
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      ::close(fd);
      if (n != static_cast<ssize_t>(scrutiny::kFullFileBytes)) return false;
    }
  }
  return true;
}

// The tool's scrutiny without its printing: the test, the table, the count.
scrutiny::HitTally ScrutinizeThroughTheTool(const fs::path& folder, screen::PackedColumn winning) {
  comb1x2::HostCombination combination;
  comb1x2::CombinationSummary summary;
  comb1x2::WalkStop stop;
  std::vector<uint8_t> table_bytes;
  std::string reason;
  scrutiny::HitTally tally;
  if (!comb1x2::TestHostCombination(folder, combination, summary, stop) ||
      !comb1x2::LoadHostMismatchTable(folder, table_bytes, reason)) {
    std::fprintf(stderr, "bench_combination: %s%s\n", stop.reason.c_str(), reason.c_str());
    std::exit(1);
  }
  const scrutiny::MismatchTable table = scrutiny::AcceptMismatchTable(table_bytes);
  comb1x2::WalkColumnFiles(
      combination,
      [&](const comb1x2::ColumnFile& file, comb1x2::WalkStop&) {
        scrutiny::ScoreColumns(table, winning, file.columns, tally);
        return true;
      },
      stop);
  return tally;
}

double Milliseconds(const std::function<void()>& run);

double Median(std::vector<double> values);

// The examination alone, over one file's columns held in the buffer, 1000 times, `runs` times
// each, alternated: the test, the count, and both in one pass. Medians.
void ExamineInMemory(screen::PackedColumn winning, int runs, double& scan_ms, double& score_ms,
                     double& one_pass_ms) {
  const auto files = comb1x2::EncodeCombination(
      std::vector<screen::PackedColumn>(RandomColumns().begin(),
                                        RandomColumns().begin() + scrutiny::kColumnsPerFullFile),
      1);
  const std::vector<uint8_t>& columns = files.column_files[0];
  uint32_t sink = 0;
  scrutiny::HitTally tally;
  const scrutiny::MismatchTable table =
      scrutiny::AcceptMismatchTable(scrutiny::StandardMismatchTable());
  std::vector<double> scans, scores, one_passes;
  for (int run = 0; run < runs; ++run) {
    scans.push_back(Milliseconds([&] {
      for (uint32_t k = 0; k < kFiles; ++k)
        sink += scrutiny::TestColumnFile(columns, 0, 0, 0).excluded;
    }));
    scores.push_back(Milliseconds([&] {
      for (uint32_t k = 0; k < kFiles; ++k) scrutiny::ScoreColumns(table, winning, columns, tally);
    }));
    one_passes.push_back(Milliseconds([&] {
      for (uint32_t k = 0; k < kFiles; ++k)
        sink += scrutiny::ScanAndScoreByBits(winning, columns, tally).excluded;
    }));
  }
  scan_ms = Median(scans);
  score_ms = Median(scores);
  one_pass_ms = Median(one_passes);
  if (sink == 1) std::printf(" ");
}

double Milliseconds(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string complaint;
  if (!scrutiny::ChooseKernelPath(std::getenv("ESCRUTINIO_KERNEL"), complaint)) {
    std::fprintf(stderr, "bench_combination: %s\n", complaint.c_str());
    return 2;
  }
  fs::path folder;
  int runs = 11;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      folder = argv[i];
  }
  bool scratch = folder.empty();
  if (scratch) {
    std::string pattern = (fs::temp_directory_path() / "bench-combination-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    folder = pattern;
  }
  if (!fs::exists(folder / comb1x2::kParFileName)) {
    std::printf("Writing a combination of %u files into %s ...\n", kFiles, folder.c_str());
    WriteCombinationFiles(folder);
  }
  const screen::PackedColumn winning = 0x0A1A4926u & 0x3FFFFFFFu & ~0x2AAAAAAAu;
  // The vector rows run the chosen path; where that is the portable one they are left out.
  const bool avx2 = scrutiny::ActivePath() != scrutiny::KernelPath::kPortable;
  const std::string chosen = scrutiny::PathName(scrutiny::ActivePath());

  // One warm-up of each, and the two paths must agree.
  ReadEveryFileTwice(folder);
  const scrutiny::HitTally fast = ScrutinizeThroughTheTool(folder, winning);
  scrutiny::ForcePortablePath(true);
  const scrutiny::HitTally portable = ScrutinizeThroughTheTool(folder, winning);
  scrutiny::ForcePortablePath(false);
  if (fast.prizes != portable.prizes || fast.columns_counted != portable.columns_counted) {
    std::fprintf(stderr, "bench_combination: the %s and portable counts differ\n", chosen.c_str());
    return 1;
  }

  bench::StartEmulatedPc(folder);
  const std::array<uint8_t, 15> winning_bytes = screen::UnpackWinningColumn(winning);
  scrutiny::HitTally through_program;
  if (!bench::ScrutinizeThroughTheProgram(winning_bytes, through_program) ||
      through_program.prizes != fast.prizes || !bench::ReadEveryFileTwiceThroughDos(kFiles)) {
    std::fprintf(stderr, "bench_combination: the program's walk failed or counted otherwise\n");
    return 1;
  }

  std::vector<double> baseline, with_avx2, with_portable, dos_baseline, program_avx2,
      program_portable;
  // The program walk with its installation at two depths, each beside the host reading the same
  // folder's files twice.
  const std::vector<fs::path> installations = bench::InstallationsAtDepths(folder);
  std::vector<std::vector<double>> host_at(installations.size()), program_at(installations.size());
  for (int run = 0; run < runs; ++run) {
    for (size_t i = 0; i < installations.size(); ++i) {
      host_at[i].push_back(Milliseconds([&] { ReadEveryFileTwice(installations[i]); }));
      bench::StartEmulatedPc(installations[i]);
      scrutiny::HitTally tally;
      program_at[i].push_back(
          Milliseconds([&] { bench::ScrutinizeThroughTheProgram(winning_bytes, tally); }));
    }
    bench::StartEmulatedPc(folder);
    baseline.push_back(Milliseconds([&] { ReadEveryFileTwice(folder); }));
    if (avx2) with_avx2.push_back(Milliseconds([&] { ScrutinizeThroughTheTool(folder, winning); }));
    dos_baseline.push_back(Milliseconds([&] { bench::ReadEveryFileTwiceThroughDos(kFiles); }));
    scrutiny::HitTally tally;
    if (avx2)
      program_avx2.push_back(
          Milliseconds([&] { bench::ScrutinizeThroughTheProgram(winning_bytes, tally); }));
    scrutiny::ForcePortablePath(true);
    with_portable.push_back(Milliseconds([&] { ScrutinizeThroughTheTool(folder, winning); }));
    program_portable.push_back(
        Milliseconds([&] { bench::ScrutinizeThroughTheProgram(winning_bytes, tally); }));
    scrutiny::ForcePortablePath(false);
  }
  const double base = Median(baseline);
  std::printf("%u files, %u columns, %d runs, medians:\n", kFiles,
              kFiles * scrutiny::kColumnsPerFullFile, runs);
  std::printf("  baseline: read every file twice            %8.2f ms\n", base);
  if (avx2)
    std::printf("  tool walk, test + count, %-17s %8.2f ms   ratio %.2f\n", chosen.c_str(),
                Median(with_avx2), Median(with_avx2) / base);
  else
    std::printf("  tool walk, test + count: only the portable path is chosen\n");
  std::printf("  tool walk, test + count, portable          %8.2f ms   ratio %.2f\n",
              Median(with_portable), Median(with_portable) / base);
  const double dos_base = Median(dos_baseline);
  std::printf("  emulated DOS: read every file twice        %8.2f ms   ratio %.2f\n", dos_base,
              dos_base / base);
  if (avx2)
    std::printf(
        "  program walk, test + count, %-14s %8.2f ms   ratio %.2f (%.2f of the DOS "
        "reads)\n",
        chosen.c_str(), Median(program_avx2), Median(program_avx2) / base,
        Median(program_avx2) / dos_base);
  std::printf(
      "  program walk, test + count, portable       %8.2f ms   ratio %.2f (%.2f of the DOS "
      "reads)\n",
      Median(program_portable), Median(program_portable) / base,
      Median(program_portable) / dos_base);
  for (size_t i = 0; i < installations.size(); ++i)
    std::printf(
        "  program walk, installation %d deep            %8.2f ms   ratio %.2f to its host reads "
        "(%.2f ms)\n",
        bench::DepthOf(installations[i]), Median(program_at[i]),
        Median(program_at[i]) / Median(host_at[i]), Median(host_at[i]));
  std::printf("  columns counted %u, 14 hits %u, 15 hits %u\n", fast.columns_counted,
              fast.prizes[14], fast.prizes[15]);
  for (bool portable_only : {false, true}) {
    if (!portable_only && !avx2) continue;
    scrutiny::ForcePortablePath(portable_only);
    double scan = 0, score = 0, one_pass = 0;
    ExamineInMemory(winning, runs, scan, score, one_pass);
    std::printf("  in memory, %s: test %.2f ms, count %.2f ms, both in one pass %.2f ms (%.2f)\n",
                portable_only ? "portable" : chosen.c_str(), scan, score, one_pass,
                one_pass / (scan + score));
  }
  scrutiny::ForcePortablePath(false);
  bench::MeasureTheTool(folder, kFiles, runs);
  if (scratch) fs::remove_all(folder);
  return 0;
}
