/*
 * Checks the message box, which waits for a key and returns it, and the notice, which stays up
 * until it is closed. Layout is compared with stored pictures or with cells read from the screen
 * while the box is still open. Behaviour is compared through snapshots taken before and after,
 * together with the count of memory blocks in use. The tests start from the caller's screen drawn
 * in SetUp, so a background that is not restored shows up as a difference.
 */
#include "dialogs/message_box.h"

#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "pc/keyboard.h"
#include "pc/sim/simulated_pc.h"
#include "pc/text/text.h"
#include "support/fresh_program.h"
#include "support/screen_picture.h"

namespace {

using namespace pc::sim;
using testing_support::CellText;
using testing_support::DescribeDifference;
using testing_support::ScreenMatchesPicture;
using testing_support::TakeSnapshot;

constexpr auto kDiskFull = " ERROR : Disco lleno "_cp850;
constexpr auto kCombinationError = " ¡ ERROR EN LA COMBINACION A ESCRUTAR ! "_cp850;
constexpr auto kPressAKey = "Pulse una tecla para continuar"_cp850;
// The same message as an ordinary literal, because CellText is compared with plain strings and not
// with CP850 bytes.
constexpr const char* kCombinationErrorText = " ¡ ERROR EN LA COMBINACION A ESCRUTAR ! ";
constexpr auto kAnotherScrutiny = " ¿ OTRO ESCRUTINIO ? "_cp850;

class MessageBoxes : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    dialog_tests::DrawCallerScreen();
  }
  // Opens the box and stops while it waits for its key.
  void ShowAndStop(const dialogs::DialogRequest& request) {
    // The request never gets an answer: the run is cut off at the wait, so the box is still drawn
    // when the caller looks at the screen.
    pc_.Script({Stop()});
    Run([&] { dialogs::MessageBox(request); });
  }
};

struct PictureCase {
  const char* picture;
  dialogs::DialogRequest request;
};

TEST_F(MessageBoxes, Pictures) {
  // The three numbers in a request are the line count, the column offset and the row offset. The
  // column offset acts as a signed byte: 0xEC is 236, or -20, and moves the box 20 columns to the
  // left.
  const PictureCase cases[] = {
      {"dialogs/pictures/message_one_line.txt", dialogs::OneLine(kDiskFull.data())},
      {"dialogs/pictures/message_two_lines.txt",
       dialogs::TwoLines(kDiskFull.data(), kPressAKey.data())},
      {"dialogs/pictures/message_default_second_line.txt",
       dialogs::TwoLines(kCombinationError.data(), nullptr)},
      {"dialogs/pictures/message_row_offset_6.txt", {kDiskFull.data(), kDiskFull.data(), 1, 0, 6}},
      {"dialogs/pictures/message_column_offset_EC.txt",
       {kAnotherScrutiny.data(), kPressAKey.data(), 2, 0xEC, 0}},
  };
  for (const PictureCase& c : cases) {
    SetUp();
    ShowAndStop(c.request);
    EXPECT_TRUE(ScreenMatchesPicture(c.picture)) << c.picture;
  }
}

// Both rules are checked by one picture: with a count of 0 the box has the one-line layout, and
// the second text, though given, does not appear.
TEST_F(MessageBoxes, ZeroLinesAreLaidOutAsOneAndOneLineIgnoresTheSecondText) {
  ShowAndStop({kDiskFull.data(), kPressAKey.data(), 0, 0, 0});
  EXPECT_TRUE(ScreenMatchesPicture("dialogs/pictures/message_one_line.txt"));
}

// Texts of lengths 20 and 21 share the text column 29: the box follows text 1.
TEST_F(MessageBoxes, OnATieTheBoxFollowsTheFirstText) {
  // The frame is 20 + 2 columns wide and starts at column 28, so its right side is at column 49.
  // The second text starts at 29 and its 21st character lands on 49, over the frame.
  constexpr auto k20 = "12345678901234567890"_cp850;
  constexpr auto k21 = "123456789012345678901"_cp850;
  ShowAndStop(dialogs::TwoLines(k20.data(), k21.data()));
  EXPECT_EQ(CellText(28, 9, 23), "╔════════════════════╗·");
  EXPECT_EQ(CellText(29, 10, 21), "12345678901234567890║");
  EXPECT_EQ(CellText(29, 11, 21), "123456789012345678901") << "runs over the frame";
}

TEST_F(MessageBoxes, ReturnsTheKeyAndLeavesScreenCursorAndOriginAsTheyWere) {
  const auto before = TakeSnapshot();
  pc_.Script({Key(engine::KEY_F1)});
  engine::KeyCode key = 0;
  Run([&] { key = dialogs::MessageBox(dialogs::TwoLines(kDiskFull.data(), nullptr)); });
  EXPECT_EQ(key, engine::KEY_F1);
  const auto after = TakeSnapshot();
  EXPECT_EQ(after, before) << DescribeDifference(before, after);
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
}

TEST_F(MessageBoxes, KeysTypedWhileTheCallerWasBusyDoNotCloseIt) {
  // These keys are in the buffer before the box opens. If they were not thrown away, the box would
  // close at once with one of them.
  pc::keyboard::PressKey(KeyWordOf('a'));
  pc::keyboard::PressKey(KeyWordOf(engine::KEY_ENTER));
  // Both keys arrive in a single step, so the box finds two waiting when it wakes: x is dropped
  // and y is returned.
  pc_.Script({Keys({'x', 'y'})});
  engine::KeyCode key = 0;
  Run([&] { key = dialogs::MessageBox(dialogs::OneLine(kDiskFull.data())); });
  EXPECT_EQ(key, 'y') << "the last key of the burst answers";
  EXPECT_EQ(pc::keyboard::KeysWaiting(), 0);
}

TEST_F(MessageBoxes, NoticeStaysUntilClosedAndLeavesTheOriginAtItsOffset) {
  const auto before = TakeSnapshot();
  dialogs::OpenNotice({kDiskFull.data(), kDiskFull.data(), 1, 0, 6});
  // The row offset sits in the high byte, so 6 rows read as 0x0600. It also moves the text from
  // row 10 to row 16.
  EXPECT_EQ(screen::OriginWord(), 6 << 8);
  EXPECT_EQ(pc::video::ReadCursor(0).shape & pc::video::kCursorOffBit, pc::video::kCursorOffBit);
  EXPECT_EQ(CellText(29, 16, 21), " ERROR : Disco lleno ");
  dialogs::CloseNotice();
  auto after = TakeSnapshot();
  // Origin and cursor shape are set equal on purpose: closing a notice is not required to give
  // them back, but all the rest of the snapshot must match.
  after.origin = before.origin;
  after.cursor_shape = before.cursor_shape;
  EXPECT_EQ(after, before) << DescribeDifference(before, after);
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
  dialogs::CloseNotice();  // none open: nothing
  EXPECT_EQ(TakeSnapshot().page, before.page);
}

TEST_F(MessageBoxes, ASecondNoticeReplacesTheFirstWithoutPuttingItsBackgroundBack) {
  dialogs::OpenNotice(dialogs::OneLine(kCombinationError.data()));
  dialogs::OpenNotice({kDiskFull.data(), kDiskFull.data(), 1, 0, 6});
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 1) << "the first notice's block is freed";
  EXPECT_EQ(CellText(19, 10, 40), kCombinationErrorText) << "the first notice stays drawn";
  dialogs::CloseNotice();
  // The second box had its text on row 16 and its lower frame on row 17, so the two rows can match
  // only when both are gone.
  EXPECT_EQ(CellText(29, 16, 21), CellText(29, 17, 21)) << "the second one's background is back";
  EXPECT_EQ(CellText(19, 10, 40), kCombinationErrorText);
  // The first notice's text starts at column 19 and its frame at 18. Columns 0 to 17 of the
  // frame's top row must therefore still equal the row above.
  EXPECT_EQ(CellText(0, 9, 18), CellText(0, 8, 18)) << "left of the first notice is untouched";
}

}  // namespace
