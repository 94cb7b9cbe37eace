#include "scrutiny/scrutiny_run.h"

#include <algorithm>
#include <optional>

#include "dialogs/message_box.h"
#include "dos/data_segment.h"
#include "dos/result_status.h"
#include "dos/strings.h"
#include "engine/events.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/text/text.h"
#include "screen/lines.h"
#include "screen/list_box.h"
#include "screen/saved_areas.h"
#include "screen/text_output.h"
#include "scrutiny/busy_spinner.h"
#include "scrutiny/combination_walk.h"
#include "scrutiny/core/combination_format.h"
#include "scrutiny/loaded_table.h"

namespace scrutiny {
namespace {

constexpr uint8_t kBoxWidth = 19;
constexpr uint8_t kBoxHeight = 9;
constexpr screen::AttributePair kBox{0x4E, 0x0F};
constexpr screen::AttributePair kBoxText{0x4F, 0x0F};
constexpr screen::AttributePair kDial{0x4A, 0x0F};

constexpr auto kTesting = "¡ TESTEANDO !"_cp850;
constexpr auto kCounting = "¡ ESCRUTANDO !"_cp850;
constexpr auto kPercent = "%"_cp850;
// "COMBINACION" without its accent on purpose, unlike the controller's message that follows it.
constexpr auto kTestFailed = " ¡ ERROR EN LA COMBINACION A ESCRUTAR ! "_cp850;
constexpr auto kPressAKey = "Pulse una tecla"_cp850;

constexpr auto kHelpBlank = " "_cp850;
constexpr auto kHelpEscape = " ESCAPE : Abandonar "_cp850;
constexpr screen::ListBoxLine kCountHelpLines[] = {{0, 1, kHelpBlank.data()},
                                                   {0, 1, kHelpEscape.data()}};

constexpr uint32_t kParHeaderBytes = 8;

PrizeCounters last_prizes{};
bool count_abandoned = false;  // the last count ended by ESC
// What the last test saw, for the count after it.
TestedCombination tested;

screen::ListBoxDescriptor CountHelp() {
  screen::ListBoxDescriptor d;
  d.width = 22;
  d.height = 4;
  d.frame_attribute = d.text_attribute = d.highlight_attribute = 0x1A;
  d.lines = kCountHelpLines;
  return d;
}
screen::ListBoxDescriptor count_help = CountHelp();

// The busy box at the origin: filled double frame, its title, the dial.
void DrawBusyBox(const uint8_t* title) {
  screen::DrawFrame(0, 0, 'D', kBoxWidth, kBoxHeight, kBox, 0);
  screen::PrintText(3, 1, title, kBoxText, 0);
}

// The share counted so far, right-aligned in the three cells before the "%".
void ShowShare(uint32_t counted, uint32_t total) {
  const uint64_t share =
      total == 0 ? 100 : std::min<uint64_t>(100, uint64_t{counted} * 100 / total);
  uint8_t digits[4];
  dos::NumberToText(static_cast<uint32_t>(share), 3, digits);
  if (share == 0) digits[2] = '0';  // the number printers write no digit for 0
  screen::PrintText(9, 7, digits, kBoxText, 0, 3);
}

// ESC typed while the count runs abandons it; other keys are dropped as the dispatcher would.
bool EscapePressed() {
  bool escape = false;
  while (const auto key = pc::keyboard::PeekKey()) {
    escape = escape || engine::KeyCodeOf(*key) == engine::KEY_ESC;
    pc::keyboard::ReadKey();
  }
  return escape;
}

// The first bytes of the PAR file: 8 of one of at least 8 bytes, 6 of one of 6 or 7. A shorter
// file, or any failure, fails the phase with everything closed again.
std::optional<ParHeader> ReadParHeaderForCount(dos::FileRecord& par) {
  GiveParExtension(par);
  dos::ArmNotFoundPrompt();
  if (!dos::OpenFile(par)) return std::nullopt;
  uint32_t size = 0;
  bool ok = dos::GetFileSize(par, size) && size >= 6;
  const uint32_t count = size >= kParHeaderBytes ? kParHeaderBytes : 6;
  ok = ok && dos::ReadFile(par, dos::kParHeaderBuffer, count);
  ok = dos::CloseFile(par) && ok;
  if (!ok) return std::nullopt;
  uint8_t header[kParHeaderBytes] = {};
  pc::CopyFromPc(std::span<uint8_t>(header, count), dos::kParHeaderBuffer);
  return ReadParHeader(Bytes(header, count));
}

// The columns the count will score, for its share; a broken header counts none.
uint32_t ColumnsToCount(const ParHeader& h) {
  const uint32_t columns = ColumnsOfCombination(h.file_count, h.last_file_bytes);
  return columns > h.excluded ? columns - h.excluded : 0;
}

}  // namespace

bool TestPhase(dos::FileRecord& combination) {
  screen::SetOrigin(56, 14);
  const screen::RegionHandle saved = screen::SaveRegion(0, 0, kBoxWidth, kBoxHeight, 0);
  DrawBusyBox(kTesting.data());
  StartSpinner(5, 2, kDial, 0);
  const bool defective = TestCombination(combination, tested) == TestOutcome::kFailed;
  StopSpinner();
  if (defective) dialogs::MessageBox(dialogs::TwoLines(kTestFailed.data(), kPressAKey.data()));
  screen::CloseListBox();
  screen::RestoreRegion(saved);
  return defective ? dos::ReturnFailure() : dos::ReturnSuccess();
}

bool CountPhase(dos::FileRecord& combination, screen::PackedColumn winning) {
  count_abandoned = false;
  const std::optional<ParHeader> header = ReadParHeaderForCount(combination);
  if (!header) return dos::ReturnFailure();
  const uint32_t total = ColumnsToCount(*header);
  screen::SetOrigin(55, 19);
  screen::OpenListBox(count_help, 0, 0, 0);
  screen::SetOrigin(11, 14);
  const screen::RegionHandle saved = screen::SaveRegion(0, 0, kBoxWidth, kBoxHeight, 0);
  DrawBusyBox(kCounting.data());
  screen::PrintText(12, 7, kPercent.data(), kBoxText, 0);
  ShowShare(0, total);
  StartSpinner(5, 2, kDial, 0);
  HitTally tally;
  const bool counted = CountHits(combination, tested, LoadedMismatchTable(), winning, tally,
                                 [&](const HitTally& so_far) {
                                   ShowShare(so_far.columns_counted, total);
                                   count_abandoned = EscapePressed();
                                   return !count_abandoned;
                                 });
  StopSpinner();
  screen::RestoreRegion(saved);
  screen::CloseListBox();
  std::copy(tally.prizes.begin(), tally.prizes.end(), last_prizes.begin());
  return counted ? dos::ReturnSuccess() : dos::ReturnFailure();
}

bool CountAbandoned() { return count_abandoned; }

const PrizeCounters& LastPrizes() { return last_prizes; }

void ResetScrutinyRun() {
  count_abandoned = false;
  last_prizes.fill(0);
  tested = TestedCombination{};
  count_help = CountHelp();
}

}  // namespace scrutiny
