/*
 * Hands the dialogs and the screen's drawing calls texts, sizes and positions far out of range and
 * checks that the program's memory does not change. The fixture records the RAM below the arena
 * and a patterned block inside it before a test draws. Each test ends by comparing both with what
 * is there by then and by counting the arena's blocks. That check has to come after the last
 * close, when nothing but the patterned block may still be allocated.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/help_viewer.h"
#include "dialogs/message_box.h"
#include "engine/events.h"
#include "pc/memory.h"
#include "pc/sim/simulated_pc.h"
#include "screen/lined_box.h"
#include "screen/list_box.h"
#include "screen/match_panel.h"
#include "support/fresh_program.h"

namespace {

using namespace pc::sim;

// A segment counts paragraphs of 16 bytes, so shifting it left by 4 gives its linear address. Used
// as a length from address 0, it covers the RAM below the arena.
constexpr uint32_t kArenaStartBytes = uint32_t{pc::dos::kArenaStartSegment} << 4;
constexpr uint16_t kHoleParagraphs = 300;
constexpr uint16_t kSentinelParagraphs = 64;

std::vector<uint8_t> ReadRam(pc::FarPtr from, size_t bytes) {
  std::vector<uint8_t> out(bytes);
  pc::CopyFromPc(out, from);
  return out;
}

// Texts longer than any box, boxes beyond the screen, a line table without its end byte: what
// the drawing does not guard still lands in video memory, never in the program's memory.
class DrawingBounds : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    dialog_tests::DrawCallerScreen();
    // A block right behind a hole where the dialogs' blocks go: a copy running past its block
    // would reach it.
    const uint16_t hole = pc::dos::AllocateMemory(kHoleParagraphs).ax;
    sentinel_ = pc::dos::AllocateMemory(kSentinelParagraphs).ax;
    pc::dos::FreeMemory(hole);
    std::vector<uint8_t> pattern(kSentinelParagraphs * 16);
    // The step of 7 is odd, so the bytes run through all 256 values before they repeat (1, 8, 15
    // and so on). A stray fill, or a copy displaced by fewer than 256 bytes, therefore shows as a
    // difference.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 7 + 1);
    pc::CopyToPc({sentinel_, 0}, pattern);
    // Both records are taken once the blocks and the pattern are in place, or the fixture's own
    // writes would count as damage.
    low_ram_ = ReadRam({0, 0}, kArenaStartBytes);
    sentinel_bytes_ = ReadRam({sentinel_, 0}, pattern.size());
  }
  void ExpectProgramMemoryUntouched(const char* what) {
    EXPECT_EQ(ReadRam({0, 0}, kArenaStartBytes), low_ram_) << what;
    EXPECT_EQ(ReadRam({sentinel_, 0}, sentinel_bytes_.size()), sentinel_bytes_) << what;
    EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 1) << what << ": every block given back";
  }
  uint16_t sentinel_ = 0;
  std::vector<uint8_t> low_ram_;
  std::vector<uint8_t> sentinel_bytes_;
};

std::vector<uint8_t> LongText(size_t length) {
  std::vector<uint8_t> text(length, 'W');
  text.push_back(0);
  return text;
}

TEST_F(DrawingBounds, DialogsWithOverlongTextsAndOffscreenOffsets) {
  const auto text = LongText(300);
  // One key each for the message box, the question and the help viewer; the notice waits for none.
  pc_.Script({Key('x'), Key(engine::KEY_ENTER), Key(engine::KEY_ESC)});
  Run([&] {
    dialogs::MessageBox(dialogs::TwoLines(text.data(), text.data()));
    dialogs::AskYesNo({text.data(), text.data(), 2, 200, 200});
    dialogs::OpenNotice({text.data(), nullptr, 2, 250, 250});
    dialogs::CloseNotice();
    // A record for page 1 with neither a line end nor an end mark after its 2000 letters, so
    // nothing but the size of the data marks its end.
    std::vector<uint8_t> help = {0x00, 0x01};
    help.insert(help.end(), 2000, 'h');
    dialogs::ShowHelp(help, 1);
  });
  EXPECT_EQ(pc_.StepsLeft(), 0u);
  ExpectProgramMemoryUntouched("dialogs");
}

TEST_F(DrawingBounds, ScreenDrawingsBeyondTheScreen) {
  const auto text = LongText(300);
  const uint8_t unended[] = {0, 1, 'H', 'D', 255, 3, 0, 'V', 'D', 255};
  // Origin 250 plus the box's column 5 is 255, and plus the text's column 255 it is 505, more than
  // a byte holds.
  screen::SetOrigin(250, 250);
  screen::DrawLinedBox(5, 5, 255, 255, {0x1E, 0x0F}, 7, screen::kFrameDouble, unended);
  screen::PrintText(255, 255, text.data(), {0x1E, 0x0F}, 7, 255);
  const std::array<uint8_t, screen::kClubNamesBytes> names{};
  screen::DrawMatchPanel(250, 65535, 65535, names, screen::kBlankSignColumns, 255);
  const std::array<screen::ListBoxLine, 1> lines = {{{'>', 3, text.data()}}};
  screen::ListBoxDescriptor box;
  box.width = 255;
  box.height = 255;
  box.current_item = 255;
  box.lines = lines;
  screen::OpenListBox(box, 200, 200, 7);
  screen::CloseListBox();
  ExpectProgramMemoryUntouched("screen drawings");
}

}  // namespace
