/*
 * Checks the yes/no question: which keys answer it, how the selection moves, where it is drawn and
 * what it returns when there is no memory to show it. Ask scripts the keys, runs the question and
 * hands back its answer. A script that ends in Stop leaves the question on the screen, for
 * pictures, cells or attributes to be examined. The tests without memory depend on a count that
 * the dialog keeps from one call to the next, so the order of their calls matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dialog_test_support.h"
#include "dialogs/message_box.h"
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

constexpr auto kAnotherScrutiny = " ¿ OTRO ESCRUTINIO ? "_cp850;
constexpr auto kDiskMissing = " No hay disquete en la unidad A: "_cp850;
constexpr auto kRetry = " ¿ Reintentar ? "_cp850;

constexpr const char* kYesSelected = "dialogs/pictures/question_yes_selected.txt";
constexpr const char* kNoSelected = "dialogs/pictures/question_no_selected.txt";

class Questions : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    dialog_tests::DrawCallerScreen();
  }
  // The result has a meaning only if the script ends in an answer. With Stop the run is cut off
  // before the assignment and false comes back, which callers must ignore.
  bool Ask(const std::vector<Step>& keys,
           const dialogs::DialogRequest& request = dialogs::OneLine(kAnotherScrutiny.data())) {
    pc_.Script(keys);
    bool yes = false;
    Run([&] { yes = dialogs::AskYesNo(request); });
    return yes;
  }
};

// The first key after the question opens.
struct KeyCase {
  engine::KeyCode key;
  bool answers;      // or keeps waiting
  bool yes;          // the answer, when it answers
  const char* then;  // the picture while it keeps waiting
};

TEST_F(Questions, EachKeyAnswersOrMovesTheSelection) {
  // The letters that answer are S and N in either case; y is ignored. Left has no effect at the
  // start because Yes is already selected.
  const KeyCase cases[] = {
      {engine::KEY_ENTER, true, true, nullptr},
      {engine::KEY_ESC, true, false, nullptr},
      {'S', true, true, nullptr},
      {'s', true, true, nullptr},
      {'N', true, false, nullptr},
      {'n', true, false, nullptr},
      {engine::KEY_LEFT, false, false, kYesSelected},
      {engine::KEY_RIGHT, false, false, kNoSelected},
      {engine::KEY_TAB, false, false, kNoSelected},
      {'y', false, false, kYesSelected},
      {engine::KEY_ALT_D, false, false, kYesSelected},
  };
  for (const KeyCase& c : cases) {
    SetUp();
    const auto before = TakeSnapshot();
    // An answer must give back the whole screen state, while a key that does not answer is
    // followed by Stop so that the selection can be seen.
    if (c.answers) {
      EXPECT_EQ(Ask({Key(c.key)}), c.yes) << "key " << std::hex << c.key;
      const auto after = TakeSnapshot();
      EXPECT_EQ(after, before) << "key " << std::hex << c.key << "\n"
                               << DescribeDifference(before, after);
    } else {
      Ask({Key(c.key), Stop()});
      EXPECT_TRUE(ScreenMatchesPicture(c.then)) << "key " << std::hex << c.key;
    }
  }
}

struct SequenceCase {
  const char* name;
  std::vector<engine::KeyCode> keys;
  bool yes;
};

TEST_F(Questions, SequencesOfKeys) {
  // Tab switches between the two buttons, so two of them return to Yes. The arrows do not wrap: a
  // second Right stays on No.
  const SequenceCase cases[] = {
      {"Tab, Enter", {engine::KEY_TAB, engine::KEY_ENTER}, false},
      {"Tab, Tab, Enter", {engine::KEY_TAB, engine::KEY_TAB, engine::KEY_ENTER}, true},
      {"Right, Left, Enter", {engine::KEY_RIGHT, engine::KEY_LEFT, engine::KEY_ENTER}, true},
      {"Right, Right, Enter", {engine::KEY_RIGHT, engine::KEY_RIGHT, engine::KEY_ENTER}, false},
      {"Right, y, S", {engine::KEY_RIGHT, 'y', 'S'}, true},
      {"Right, Alt+D, Enter", {engine::KEY_RIGHT, engine::KEY_ALT_D, engine::KEY_ENTER}, false},
      {"F1, a, Escape", {engine::KEY_F1, 'a', engine::KEY_ESC}, false},
  };
  for (const SequenceCase& c : cases) {
    SetUp();
    std::vector<Step> steps;
    for (const engine::KeyCode k : c.keys) steps.push_back(Key(k));
    EXPECT_EQ(Ask(steps), c.yes) << c.name;
    // A question that closed too early would leave keys unused, even where its answer happened to
    // be the expected one.
    EXPECT_EQ(pc_.StepsLeft(), 0u) << c.name;
  }
}

TEST_F(Questions, OpensWithYesSelected) {
  Ask({Stop()});
  EXPECT_TRUE(ScreenMatchesPicture(kYesSelected));
}

TEST_F(Questions, TwoLines) {
  Ask({Stop()}, dialogs::TwoLines(kDiskMissing.data(), kRetry.data()));
  EXPECT_TRUE(ScreenMatchesPicture("dialogs/pictures/question_two_lines.txt"));
}

TEST_F(Questions, ColumnOffsetEC) {
  // 0xEC is -20 as a signed byte: the box goes from column 28 to 8, the SI button from 30 to 10
  // and the NO button from 41 to 21.
  Ask({Stop()}, {kAnotherScrutiny.data(), kAnotherScrutiny.data(), 1, 0xEC, 0});
  EXPECT_EQ(CellText(8, 10, 23), "╔═════════════════════╗") << "at column 8 instead of 28";
  EXPECT_EQ(CellText(10, 12, 6), "╔════╗") << "the buttons move with it";
  EXPECT_EQ(CellText(21, 13, 6), "│ NO │");
}

TEST_F(Questions, SelectedButtonIsReverseVideoOnMonochrome) {
  pc::MachineConfig config = testing_support::TestMachine();
  // Bits 4 and 5 of the BIOS equipment word, both set, stand for a monochrome adapter.
  config.equipment = static_cast<uint16_t>(config.equipment | 0x30);
  // Booting replaces the machine that SetUp prepared, so the display has to be detected and the
  // caller's screen drawn again, in this order, before the question opens.
  Boot(config);
  screen::DetectDisplay();
  dialog_tests::DrawCallerScreen();
  Ask({Key(engine::KEY_TAB), Stop()});
  // Tab has moved the selection to NO. 0x70 is black on white; 0x0F is bright white on black,
  // which the unselected button shares with the box.
  EXPECT_EQ(pc::sim::AttributeAt(41, 12), 0x70) << "NO's frame";
  EXPECT_EQ(pc::sim::AttributeAt(43, 13), 0x70) << "NO's label";
  EXPECT_EQ(pc::sim::AttributeAt(30, 12), 0x0F) << "SI's frame";
  EXPECT_EQ(pc::sim::AttributeAt(32, 13), 0x0F) << "SI's label";
  EXPECT_EQ(pc::sim::AttributeAt(29, 11), 0x0F) << "the box";
}

TEST_F(Questions, KeysTypedWhileTheCallerWasBusyDoNotAnswer) {
  // The stale key is the opposite of the scripted answer in both halves, so a question that
  // accepted it would return the wrong result.
  pc::keyboard::PressKey(KeyWordOf('N'));
  EXPECT_TRUE(Ask({Key(engine::KEY_ENTER)}));
  pc::keyboard::PressKey(KeyWordOf('S'));
  EXPECT_FALSE(Ask({Key(engine::KEY_ESC)}));
  // Keys typed together with the answer are dropped with it: the last one answers.
  EXPECT_FALSE(Ask({Keys({'S', 'n'})}));
  EXPECT_EQ(pc::keyboard::KeysWaiting(), 0);
}

TEST_F(Questions, UnshownAnswersAreYesThreeTimesInARowThenNo) {
  dialog_tests::LeaveFreeParagraphs(0);
  // The answers run in cycles of four. A caller that repeats its work for as long as it hears yes
  // therefore gets a no at the fourth unshown question.
  const std::vector<bool> answers = {true, true, true, false, true, true, true, false};
  // The scripts are empty, so these answers come without any key.
  for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(Ask({}), answers[i]) << "answer " << i;
}

TEST_F(Questions, AShownQuestionStartsTheCountOfUnshownAnswersAgain) {
  // Taking the largest free block by hand keeps its segment, so that the memory can be given back
  // in the middle of the test.
  const uint16_t blocker = pc::dos::AllocateMemory(pc::dos::LargestFreeBlock()).ax;
  EXPECT_TRUE(Ask({}));
  EXPECT_TRUE(Ask({}));
  pc::dos::FreeMemory(blocker);
  EXPECT_FALSE(Ask({Key('n')}));
  dialog_tests::LeaveFreeParagraphs(0);
  // Two unshown answers came before the question that was shown. Had they still counted, the
  // second call here would already return no; instead three yeses come first.
  EXPECT_TRUE(Ask({}));
  EXPECT_TRUE(Ask({}));
  EXPECT_TRUE(Ask({}));
  EXPECT_FALSE(Ask({}));
}

}  // namespace
