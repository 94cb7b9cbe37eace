/*
 * Starves the dialogs of simulated DOS memory and checks how they fail. Dialogs() pairs a call to
 * run with a check of its outcome, and two tests walk that list, once with room left for the
 * memory message alone and once with none. Both compare allocation counts and the screen before
 * and after. The remaining tests provoke the memory message directly or replace an open notice by
 * one that does not fit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/help_viewer.h"
#include "dialogs/message_box.h"
#include "dos/memory_blocks.h"
#include "dos/result_status.h"
#include "engine/events.h"
#include "pc/sim/simulated_pc.h"
#include "pc/text/text.h"
#include "support/fresh_program.h"
#include "support/screen_picture.h"

namespace {

using namespace pc::sim;
using testing_support::DescribeDifference;
using testing_support::ScreenMatchesPicture;
using testing_support::TakeSnapshot;

// Longer than the memory message's own texts, so that its box needs more memory than that one.
constexpr auto kLongText = " Un texto largo, mas largo que el mensaje de memoria agotada "_cp850;
constexpr uint8_t kHelp[] = {0x00, 0x01, 'h', 'o', 'l', 'a', 0x00, 0x00};

// run is executed inside the simulated program and check afterwards from the test, so a result
// passes between them through the fixture's members.
struct DialogCase {
  const char* name;
  std::function<void()> run;
  std::function<void()> check;        // the dialog's own outcome
  bool gives_the_origin_back = true;  // a notice leaves it at its offset
};

class MemoryExhausted : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    dialog_tests::DrawCallerScreen();
  }
  // The functions hold this, so the list must not outlive the fixture. It is built anew for each
  // test that walks it.
  std::vector<DialogCase> Dialogs() {
    return {
        {"message box", [this] { key_ = dialogs::MessageBox(dialogs::OneLine(kLongText.data())); },
         [this] { EXPECT_EQ(key_, 0) << "the box was not shown"; }},
        {"question", [this] { yes_ = dialogs::AskYesNo(dialogs::OneLine(kLongText.data())); },
         [this] { EXPECT_TRUE(yes_) << "an unshown question counts as yes"; }},
        {"notice", [] { dialogs::OpenNotice(dialogs::OneLine(kLongText.data())); },
         [] {
           // The whole snapshot is compared here, cursor and origin included: closing when the
           // notice failed to open must change nothing.
           const auto before = TakeSnapshot();
           dialogs::CloseNotice();
           EXPECT_EQ(TakeSnapshot(), before) << "no notice is open";
         },
         false},
        {"help viewer", [] { dialogs::ShowHelp(kHelp, 1); }, [] {}},
    };
  }
  // Starts at a value other than the expected 0, so the check proves that the call returned and
  // stored its result.
  engine::KeyCode key_ = 0xFFFF;
  bool yes_ = false;
};

TEST_F(MemoryExhausted, EachDialogFailsAndTheMemoryMessageAppearsOnce) {
  for (const DialogCase& c : Dialogs()) {
    // The framework has already called SetUp once; calling it again gives each dialog a newly
    // drawn caller screen instead of what the previous case left.
    SetUp();
    // Five paragraphs, 80 bytes, beyond the message's need: the message still fits, while the
    // longer text of the dialog does not.
    dialog_tests::LeaveFreeParagraphs(dialog_tests::kMemoryMessageParagraphs + 5);
    const auto before = TakeSnapshot();
    // One key for the memory message; a second showing would find no key and stop the test.
    pc_.Script({Key(engine::KEY_ENTER)});
    // DOS function 48h allocates memory. The count is taken after the memory was filled, so that
    // the difference covers the dialog alone.
    const int allocations = pc_.DosCalls(0x48);
    Run(c.run);
    EXPECT_EQ(pc_.StepsLeft(), 0u) << c.name << ": the memory message waited for its key";
    EXPECT_EQ(pc_.DosCalls(0x48) - allocations, 2)
        << c.name << ": the dialog's block, then the message's";
    c.check();
    const auto after = TakeSnapshot();
    EXPECT_EQ(after.page, before.page) << c.name << "\n" << DescribeDifference(before, after);
    if (c.gives_the_origin_back) {
      EXPECT_EQ(after.origin, before.origin) << c.name;
    }
  }
}

TEST_F(MemoryExhausted, TheMemoryMessage) {
  // Stop ends the run while the message waits for its key, which leaves the box on the screen for
  // the comparison.
  pc_.Script({Stop()});
  // 0xFFFF paragraphs are 1,048,560 bytes, more than conventional memory can hold, so the request
  // fails whatever is free.
  Run([] { dos::AllocateParagraphs(0xFFFF); });
  EXPECT_TRUE(ScreenMatchesPicture("dialogs/pictures/memory_message.txt"));
}

TEST_F(MemoryExhausted, FailedAllocationShowsTheMessageAndReportsFailure) {
  pc_.Script({Key('x')});
  uint16_t segment = 1;
  Run([&] { segment = dos::AllocateParagraphs(0xFFFF); });
  EXPECT_EQ(segment, 0);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  EXPECT_EQ(pc_.StepsLeft(), 0u);
}

// Without memory even for the memory message's box, nothing can be shown: each dialog still
// fails as it should, without waiting and without the message calling itself again.
TEST_F(MemoryExhausted, WithNoMemoryLeftNothingIsShownAndNothingRecurses) {
  for (const DialogCase& c : Dialogs()) {
    SetUp();
    dialog_tests::LeaveFreeParagraphs(0);
    const auto before = TakeSnapshot();
    const int allocations = pc_.DosCalls(0x48);
    const int halts = pc_.Halts();
    Run(c.run);
    EXPECT_EQ(pc_.Halts(), halts) << c.name << ": nothing waited for a key";
    // One request for the dialog and one for the message's own box. A third would mean that the
    // failed message had reported itself.
    EXPECT_EQ(pc_.DosCalls(0x48) - allocations, 2) << c.name;
    c.check();
    const auto after = TakeSnapshot();
    EXPECT_EQ(after.page, before.page) << c.name << "\n" << DescribeDifference(before, after);
    if (c.gives_the_origin_back) {
      EXPECT_EQ(after.origin, before.origin) << c.name;
    }
  }
}

TEST_F(MemoryExhausted, AnOpenNoticeGivesWayEvenWhenTheNextCannotBeShown) {
  dialogs::OpenNotice(dialogs::OneLine(" Espere "_cp850.data()));
  // Without this block the later count would prove nothing, so the test ends here if the first
  // notice did not open.
  ASSERT_EQ(pc::dos::ArenaBlocksInUse(), 1);
  const auto drawn = TakeSnapshot();
  dialog_tests::LeaveFreeParagraphs(0);
  // Counted after the filling, which may take blocks of its own. One block fewer afterwards means
  // the old one went and no new one is held.
  const int blocks = pc::dos::ArenaBlocksInUse();
  dialogs::OpenNotice(dialogs::OneLine(kLongText.data()));
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), blocks - 1) << "the first notice's block is released";
  dialogs::CloseNotice();
  // The picture compared with still contains the first notice: it stays drawn, because its
  // background is not put back when its block is released.
  EXPECT_EQ(TakeSnapshot().page, drawn.page) << "nothing is open to close";
}

}  // namespace
