/*
 * Runs the program's own test and count of a combination, and plain DOS reads of the same files,
 * on a simulated PC. One machine is kept for the whole file: powering on replaces it, maps the
 * host folder as the installation and loads the mismatch table, so that call must come before
 * either walk. The walks then reach the files by their names under C:\ESCRUTIN. Two further
 * functions prepare a deeper copy of the installation on the host and count how deep a folder
 * lies.
 */
#include "program_walk.h"

#include <memory>

#include "comb1x2/combination/combination_builder.h"
#include "dos/files.h"
#include "dos/memory_blocks.h"
#include "pc/drives.h"
#include "pc/installation.h"
#include "pc/machine.h"
#include "pc/sim/simulated_pc.h"
#include "scrutiny/combination_walk.h"
#include "scrutiny/core/combination_format.h"
#include "scrutiny/core/mismatch_table.h"
#include "scrutiny/loaded_table.h"

namespace bench {
namespace {

std::unique_ptr<pc::sim::SimulatedPc> machine;

const uint8_t* Text(const char* ascii) { return reinterpret_cast<const uint8_t*>(ascii); }

}  // namespace

void StartEmulatedPc(const std::filesystem::path& folder) {
  machine = std::make_unique<pc::sim::SimulatedPc>();
  machine->PowerOn(pc::dos::WithInstalledDrives({}, folder, folder));
  // DOS hands out memory in paragraphs of 16 bytes and gives back a segment, hence the address
  // {table, 0} below.
  const uint16_t table = dos::AllocateParagraphs(scrutiny::kMismatchTableBytes / 16);
  pc::CopyToPc({table, 0}, scrutiny::StandardMismatchTable());
  scrutiny::UseMismatchTable(table, scrutiny::kMismatchTableBytes);
}

bool ScrutinizeThroughTheProgram(const std::array<uint8_t, 15>& winning,
                                 scrutiny::HitTally& tally) {
  dos::FileRecord base;
  dos::SetFileName(base, Text("C:\\ESCRUTIN\\COMB_1X2"));
  scrutiny::TestedCombination tested;
  // The count works from what the test left in tested, so a combination that does not pass returns
  // here with tally untouched.
  if (scrutiny::TestCombination(base, tested) != scrutiny::TestOutcome::kPassed) return false;
  return scrutiny::CountHits(base, tested, scrutiny::LoadedMismatchTable(),
                             screen::PackWinningColumn(winning), tally, {});
}

bool ReadEveryFileTwiceThroughDos(uint32_t files) {
  // 65,312 bytes make 4,082 paragraphs. A segment of 0 means no block was obtained, and both loops
  // are then skipped.
  const uint16_t buffer = dos::AllocateParagraphs(scrutiny::kColumnBufferBytes / 16);
  bool read = buffer != 0;
  for (int pass = 0; pass < 2 && read; ++pass) {
    for (uint32_t k = 0; k < files && read; ++k) {
      dos::FileRecord file;
      // The joined string lives until the end of this statement, long enough for the call that
      // reads it.
      dos::SetFileName(file, Text(("C:\\ESCRUTIN\\" + comb1x2::ColumnFileName(k)).c_str()));
      const uint32_t bytes = scrutiny::kColumnBufferBytes;
      read = dos::OpenFile(file) && dos::ReadFile(file, {buffer, 0}, bytes) && dos::CloseFile(file);
    }
  }
  dos::FreeBlock(buffer);
  return read;
}

std::vector<std::filesystem::path> InstallationsAtDepths(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path deep = folder / "a" / "b" / "c" / "d" / "e";
  std::error_code ec;
  fs::create_directories(deep, ec);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    // Also passes over the folder "a" just created inside the one being listed.
    if (!entry.is_regular_file()) continue;
    const fs::path link = deep / entry.path().filename();
    // Links left by an earlier run in the same folder are kept.
    if (fs::exists(link)) continue;
    std::error_code link_ec;
    fs::create_hard_link(entry.path(), link, link_ec);
    if (link_ec) fs::copy_file(entry.path(), link, link_ec);
  }
  return {folder, deep};
}

int DepthOf(const std::filesystem::path& folder) {
  int depth = 0;
  // Dropping the root leaves only folder names; a trailing slash yields an empty last part, which
  // is not counted: /bench/ gives 1, and /bench/a/b/c/d/e gives 6.
  for (const auto& name : std::filesystem::absolute(folder).lexically_normal().relative_path())
    if (!name.empty()) ++depth;
  return depth;
}

}  // namespace bench
