// The whole program under any keys in any order, with timer ticks between them: typing, moving,
// F1, F10 and the scrutiny, the questions, the hot keys, Alt+D without a configuration. Besides
// never crashing or hanging: when it ends it has closed every file, and every prize table it
// shows is the one of the whole combination for the column in the grid.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/matchday_record.h"
#include "app/startup.h"
#include "comb1x2/combination/combination_builder.h"
#include "engine/events.h"
#include "fuzz_machine.h"
#include "pc/dos_files.h"
#include "pc/sim/simulated_pc.h"
#include "screen/packed_column.h"
#include "scrutiny/core/hit_count.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/combination_fixtures.h"
#include "support/screen_picture.h"

// Input: one byte a step, a key of kKeys or, for the bytes beyond them, a timer tick.

namespace {

namespace fs = std::filesystem;
using screen::PackedColumn;

// clang-format off
constexpr uint16_t kKeys[] = {
    '1', 'X', 'x', '2', '3', 'S', 'N', 's', 'n', ' ',
    engine::KEY_ENTER, engine::KEY_ESC, engine::KEY_TAB, engine::KEY_F1, engine::KEY_F10,
    engine::KEY_UP, engine::KEY_DOWN, engine::KEY_LEFT, engine::KEY_RIGHT, engine::KEY_HOME,
    engine::KEY_END, engine::KEY_PGUP, engine::KEY_PGDN, engine::KEY_ALT_D, engine::KEY_ALT_F8,
    engine::KEY_ALT_F9, engine::KEY_ALT_F10,
};
// clang-format on
constexpr size_t kMostSteps = 400;
constexpr size_t kColumns = 300;

void Fail(const char* what) {
  std::fprintf(stderr, "program keys: %s\n%s", what, pc::sim::ScreenPicture().c_str());
  std::abort();
}

const std::vector<PackedColumn>& Columns() {
  static const std::vector<PackedColumn> columns = testing_support::SampleColumns(kColumns, 11);
  return columns;
}

// The prize table a scrutiny of the whole combination shows for this winning column.
std::array<std::string, scrutiny::kPrizeCategories> ExpectedPrizes(PackedColumn winning) {
  std::vector<uint8_t> bytes;
  for (const PackedColumn c : Columns())
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(c >> (8 * b)));
  scrutiny::HitTally tally;
  scrutiny::ScoreWithTable({scrutiny::StandardMismatchTable().data(), false}, winning, bytes,
                           tally);
  std::array<std::string, scrutiny::kPrizeCategories> shown;
  for (int hits = 0; hits < scrutiny::kPrizeCategories; ++hits) {
    const std::string digits = tally.prizes[hits] == 0 ? "" : std::to_string(tally.prizes[hits]);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
      grouped += digits[i];
    }
    shown[hits] = grouped;
  }
  return shown;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// At every halt: a prize table on the screen with the question after it must be the right one.
void CheckPrizesShown() {
  if (testing_support::CellText(0, 1, 80).find("PREMIOS") == std::string::npos) return;
  bool question = false;
  for (int row = 0; row < 25 && !question; ++row)
    question = testing_support::CellText(0, row, 80).find("OTRO ESCRUTINIO") != std::string::npos;
  if (!question || !app::WinningColumnComplete(app::Matchday())) return;
  const auto expected =
      ExpectedPrizes(screen::PackWinningColumn(app::WinningSigns(app::Matchday())));
  for (int hits = 0; hits < scrutiny::kPrizeCategories; ++hits)
    if (Trimmed(testing_support::CellText(64, 3 + (15 - hits), 10)) != expected[hits])
      Fail("a prize table other than the whole combination's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc::sim::SimulatedPc machine;
  fuzzing::PowerOnForInput(machine);
  const fs::path folder = fs::path(machine.HostFolder('C')) / "PENA";
  static bool written = false;
  if (!written) {
    testing_support::WriteBytes(folder / "COMBIMAT.1X2", scrutiny::StandardMismatchTable());
    testing_support::WriteCombination(folder, comb1x2::EncodeCombination(Columns(), 1));
    written = true;
  }
  fs::remove(folder / "JORNADA.1X2");  // every input starts from an empty grid
  for (size_t i = 0; i < size && i < kMostSteps; ++i) {
    machine.Add(machine.Do(CheckPrizesShown));
    machine.Add(data[i] < std::size(kKeys) ? pc::sim::Key(kKeys[data[i]]) : pc::sim::Tick());
  }
  machine.Add(pc::sim::Stop());
  const bool ended = pc::sim::Run(app::Start).has_value();
  if (ended && pc::dos::OpenFileHandles() != 0) Fail("the program ended with a file open");
  return 0;
}
