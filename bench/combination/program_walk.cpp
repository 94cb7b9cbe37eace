#include "program_walk.h"

#include <memory>

#include "comb1x2/combination_builder.h"
#include "dos/files.h"
#include "dos/memory_blocks.h"
#include "pc/drives.h"
#include "pc/machine.h"
#include "pc/sim/simulated_pc.h"
#include "scrutiny/combination_format.h"
#include "scrutiny/combination_walk.h"
#include "scrutiny/loaded_table.h"
#include "scrutiny/mismatch_table.h"

namespace bench {
namespace {

std::unique_ptr<pc::sim::SimulatedPc> machine;

const uint8_t* Text(const char* ascii) { return reinterpret_cast<const uint8_t*>(ascii); }

}  // namespace

void StartEmulatedPc(const std::filesystem::path& folder) {
  machine = std::make_unique<pc::sim::SimulatedPc>();
  pc::MachineConfig config;
  config.program_path = "C:\\ESCRUTIN.EXE";
  config.drives = {{pc::dos::kDriveC, pc::dos::DriveKind::kFixed, folder.string(), ""}};
  machine->PowerOn(config);
  const uint16_t table = dos::AllocateParagraphs(scrutiny::kMismatchTableBytes / 16);
  pc::CopyToPc({table, 0}, scrutiny::StandardMismatchTable());
  scrutiny::UseMismatchTable(table, scrutiny::kMismatchTableBytes);
}

bool ScrutinizeThroughTheProgram(const std::array<uint8_t, 15>& winning, scrutiny::HitTally& tally) {
  dos::FileRecord base;
  dos::SetFileName(base, Text("C:\\COMB_1X2"));
  if (!scrutiny::TestCombination(base)) return false;
  return scrutiny::CountHits(base, scrutiny::LoadedMismatchTable(), screen::PackWinningColumn(winning), tally, {});
}

bool ReadEveryFileTwiceThroughDos(uint32_t files) {
  const uint16_t buffer = dos::AllocateParagraphs(scrutiny::kColumnBufferBytes / 16);
  bool read = buffer != 0;
  for (int pass = 0; pass < 2 && read; ++pass) {
    for (uint32_t k = 0; k < files && read; ++k) {
      dos::FileRecord file;
      dos::SetFileName(file, Text(("C:\\" + comb1x2::ColumnFileName(k)).c_str()));
      const uint32_t bytes = scrutiny::kColumnBufferBytes;
      read = dos::OpenFile(file) && dos::ReadFile(file, {buffer, 0}, bytes) && dos::CloseFile(file);
    }
  }
  dos::FreeBlock(buffer);
  return read;
}

}  // namespace bench
