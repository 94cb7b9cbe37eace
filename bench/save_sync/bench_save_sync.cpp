// What the syncs cost the save of one matchday record: JORNADA.$$$ made, its 620 bytes written,
// closed (the file synced) and renamed over JORNADA.1X2 (the folder synced), through the
// emulated DOS, against the same save with the syncs skipped as the simulated PC skips them.
// The folder is the one given, or a scratch folder in the temporary folder: the figures are
// those of the disk under it.
//
//   bench_save_sync [FOLDER] [--runs N]
//
// Prints the medians of N alternated saves of each kind (201 unless given) and their difference.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc/dos_files.h"
#include "pc/machine.h"
#include "pc/sim/simulated_pc.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kRecordBytes = 620;
constexpr pc::FarPtr kRecord{0x3000, 0};

bool SaveRecord() {
  const pc::dos::DosReply h = pc::dos::CreateHandle("C:\\JORNADA.$$$", 0);
  if (!h.ok()) return false;
  const bool written = pc::dos::WriteHandle(h.ax, kRecord, kRecordBytes).ax == kRecordBytes;
  const bool closed = pc::dos::CloseHandle(h.ax).ok();
  return written && closed && pc::dos::RenamePath("C:\\JORNADA.$$$", "C:\\JORNADA.1X2").ok();
}

double Milliseconds(const std::function<bool()>& run, bool& ok) {
  const auto start = Clock::now();
  ok = run() && ok;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder;
  // A save takes under a millisecond: fewer runs leave the disk's noise in the medians.
  int runs = 201;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      folder = argv[i];
  }
  const bool scratch = folder.empty();
  if (scratch) {
    std::string pattern = (fs::temp_directory_path() / "bench-save-sync-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    folder = pattern;
  }
  pc::sim::SimulatedPc machine;
  pc::MachineConfig config;
  config.program_path = "C:\\ESCRUTIN.EXE";
  config.drives = {{pc::dos::kDriveC, pc::dos::DriveKind::kFixed, folder.string(), ""}};
  machine.PowerOn(config);
  bool ok = SaveRecord();  // the warm-up
  std::vector<double> with_syncs, without_syncs;
  for (int run = 0; run < runs; ++run) {
    machine.SyncForReal(true);
    with_syncs.push_back(Milliseconds(SaveRecord, ok));
    machine.SyncForReal(false);
    without_syncs.push_back(Milliseconds(SaveRecord, ok));
  }
  if (!ok) {
    std::fprintf(stderr, "bench_save_sync: a save through the emulated DOS failed\n");
    return 1;
  }
  const double synced = Median(with_syncs), skipped = Median(without_syncs);
  std::printf("save of one %u-byte record in %s, %d runs, medians:\n", kRecordBytes, folder.c_str(),
              runs);
  std::printf("  without syncs           %8.3f ms\n", skipped);
  std::printf("  with file + folder sync %8.3f ms   ratio %.1f, the syncs %.3f ms\n", synced,
              synced / skipped, synced - skipped);
  pc::dos::ResetFiles();
  if (scratch) fs::remove_all(folder);
  return 0;
}
