// The hot keys in the running program: while the grid is being edited they do their work and
// leave the grid as it was.
#include "engine/hot_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/column_grid.h"
#include "app/main_controller.h"
#include "app/matchday_record.h"
#include "app/objects.h"
#include "engine/dispatcher.h"
#include "engine/event_queue.h"
#include "engine/events.h"
#include "engine/state_machine.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "pc/memory.h"
#include "pc/sim/simulated_pc.h"
#include "pc/text/text.h"
#include "pc/video_bios.h"
#include "support/program_scenario.h"
#include "support/screen_bytes.h"
#include "support/screen_picture.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using namespace pc::sim;
using testing_support::ScreenHolds;
using testing_support::TakeSnapshot;

constexpr auto kNoSpace = " ¡ ERROR !  Espacio insuficiente en disco "_cp850;
constexpr auto kFreeMemory = " Mem libre: "_cp850;

// A file that cannot be opened comes back as an empty string, so the tests assert that the dump
// exists before they compare its bytes.
std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Page 0 as it lies in video memory: 2,000 cells of character and attribute.
std::string PageZero() {
  // 25 rows of 80 cells at 2 bytes give the 4,000 bytes; even offsets hold characters, odd ones
  // attributes, the same layout the dump file has.
  std::string bytes;
  for (uint16_t i = 0; i < 4000; ++i)
    bytes.push_back(static_cast<char>(pc::PeekByte({pc::kColourSegment, i})));
  return bytes;
}

// What the grid is doing: the object's state, its cursor, the column typed, the hardware cursor.
struct GridState {
  uint16_t state = 0;
  uint16_t cursor = 0;
  std::array<uint8_t, 16> winning{};
  pc::video::CursorState hardware{};
  bool operator==(const GridState& o) const {
    return state == o.state && cursor == o.cursor && winning == o.winning &&
           hardware.column == o.hardware.column && hardware.row == o.hardware.row &&
           hardware.shape == o.hardware.shape;
  }
};
GridState Grid() {
  return {app::ColumnGridMachine().state, app::GridCursor(), app::Matchday().winning,
          pc::video::ReadCursor(0)};
}

class HotKeys : public testing_support::ProgramScenario {
 protected:
  void SetUp() override {
    ProgramScenario::SetUp();
    WriteMismatchTable();
    WriteSampleCombination();
    dump_ = fs::path(pc_.HostFolder('C')) / "dibu.dib";
    // Editing, two signs typed, the cursor on the third match.
    pc_.Script({Key('1'), Key('x'), pc_.Do([&] { editing_ = Grid(); })});
  }
  // Runs the program with the steps, then stops it.
  void RunWith(std::vector<Step> steps) {
    // These steps follow the ones SetUp scripted, so editing_ is already taken when they start.
    // after_ is taken last, just before the stop, and must equal it; a test that opens a box must
    // therefore also close it with a key of its own.
    pc_.Script(std::move(steps));
    pc_.Add(pc_.Do([&] { after_ = Grid(); }));
    pc_.Add(Stop());
    RunProgram();
    EXPECT_EQ(after_, editing_) << "the grid is as it was";
  }

  fs::path dump_;
  GridState editing_, after_;
};

// The two dumps differ in one byte: offset 2 * 81 = 162 is the character of row 1, column 1 (81 =
// 80 + 1, counted from 0), and its attribute at 163 stays. Had the second Alt+F9 kept or extended
// the first file, the contents or the size of 4,000 would not match.
TEST_F(HotKeys, AltF9TwiceLeavesOneDumpOfTheLaterScreen) {
  std::string later;
  RunWith({Key(KEY_ALT_F9), pc_.Do([&] {
             // Another screen for the second dump: one cell changed in place.
             pc::PokeByte({pc::kColourSegment, 2 * 81}, 'Q');
             later = PageZero();
           }),
           Key(KEY_ALT_F9), pc_.Do([&] {
             pc::PokeByte({pc::kColourSegment, 2 * 81}, ' ');
           })});
  ASSERT_TRUE(fs::exists(dump_));
  EXPECT_EQ(fs::file_size(dump_), 4000u);
  EXPECT_EQ(ReadHost(dump_), later);
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
}

// With no bytes free the file is still created but takes no data, so an existing file of size 0 is
// the expected end. The Enter closes the message before after_ is taken.
TEST_F(HotKeys, AltF9OnAFullDiskShowsTheSpaceMessageAndLeavesAnEmptyClosedFile) {
  RunWith({pc_.Do([&] { pc_.SetFreeBytes('C', 0); }), Key(KEY_ALT_F9),
           pc_.Do([] { EXPECT_TRUE(ScreenHolds(kNoSpace.view())) << ScreenPicture(); }),
           Key(KEY_ENTER)});
  ASSERT_TRUE(fs::exists(dump_));
  EXPECT_EQ(fs::file_size(dump_), 0u);
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
}

TEST_F(HotKeys, AltF10ShowsTheLargestFreeBlockInBytesAndPutsTheScreenBack) {
  testing_support::ScreenSnapshot before;
  uint32_t expected = 0;
  std::string shown;
  RunWith({pc_.Do([&] {
             before = TakeSnapshot();
             // DOS counts memory in paragraphs of 16 bytes; the product needs 32 bits, as 0x1000
             // paragraphs are already 65,536 bytes.
             expected = uint32_t{pc::dos::LargestFreeBlock()} * 16;
           }),
           Key(KEY_ALT_F10), pc_.Do([&] {
             EXPECT_TRUE(ScreenHolds(kFreeMemory.view())) << ScreenPicture();
             const std::string digits = std::to_string(expected);
             // The spaces around the digits make the match exact: 4096 would otherwise also be
             // found inside 14096.
             EXPECT_TRUE(ScreenHolds(" " + digits + " ")) << digits << "\n" << ScreenPicture();
           }),
           Key(KEY_ENTER), pc_.Do([&] {
             const auto now = TakeSnapshot();
             EXPECT_EQ(now, before) << testing_support::DescribeDifference(before, now);
           })});
  EXPECT_EQ(expected % 16, 0u);
  EXPECT_GT(expected, 0u);
}

TEST_F(HotKeys, AltF8WithoutThePaletteProgramDoesNothingVisible) {
  testing_support::ScreenSnapshot before;
  int blocks = 0;
  RunWith({pc_.Do([&] {
             before = TakeSnapshot();
             blocks = pc::dos::ArenaBlocksInUse();
           }),
           Key(KEY_ALT_F8), pc_.Do([&] {
             const auto now = TakeSnapshot();
             EXPECT_EQ(now.page, before.page) << testing_support::DescribeDifference(before, now);
             EXPECT_EQ(pc::dos::ArenaBlocksInUse(), blocks) << "the saved screen is released";
           })});
  // An empty list of children alone could also mean that the key was ignored; the one call of
  // function 4Bh, the DOS call that runs a program, shows that the attempt was made.
  EXPECT_TRUE(pc_.Children().empty());
  EXPECT_EQ(pc_.DosCalls(0x4B), 1) << "DOS was asked, and found nothing";
}

TEST_F(HotKeys, AltF8RunsThePaletteProgramWithTheScreenSavedAroundIt) {
  // U+00A0, the no-break space, is byte 0xFF in code page 850, so this host folder is the one DOS
  // names as SWZ\xFF below. The file's contents do not matter: the answer for the child comes from
  // the callback.
  const fs::path folder = fs::path(pc_.HostFolder('C')) / "SWZ\u00A0";
  fs::create_directories(folder);
  std::ofstream(folder / "PALETA.EXE") << "palette";
  std::string page_before;
  pc_.AnswerChildren([&](const pc::ChildRequest&) {
    EXPECT_EQ(PageZero(), page_before) << "mode 1 leaves the screen for the child";
    // Without this mark the last comparison would pass even if nothing had restored the screen.
    pc::PokeByte({pc::kColourSegment, 0}, '#');  // the child draws
    return pc::ExecReply{};
  });
  RunWith({pc_.Do([&] { page_before = PageZero(); }), Key(KEY_ALT_F8),
           pc_.Do([&] { EXPECT_EQ(PageZero(), page_before) << "the screen is put back"; })});
  ASSERT_EQ(pc_.Children().size(), 1u);
  EXPECT_EQ(pc_.Children()[0].dos_path, "\\SWZ\xFF\\PALETA.EXE");
  EXPECT_EQ(pc_.Children()[0].command_tail, "   ");
  EXPECT_TRUE(pc_.Children()[0].arguments.empty());
}

// Every state of both objects: the dispatcher runs the key's action and no object's handler, so
// no state changes.
class HotKeysInEveryState : public testing_support::FreshProgram {};

TEST_F(HotKeysInEveryState, AllThreeWorkAndNoObjectChangesState) {
  const fs::path dump = fs::path(pc_.HostFolder('C')) / "dibu.dib";
  struct Object {
    const char* name;
    engine::StateMachine& machine;
    engine::ObjectId id;
  };
  app::InstallObjects();
  const Object objects[] = {{"main controller", app::MainControllerMachine(), app::kMainController},
                            {"column grid", app::ColumnGridMachine(), app::kColumnGrid}};
  for (const Object& o : objects) {
    // The list of states ends with a null pointer, so new states are covered without a change
    // here.
    for (uint16_t state = 0; o.machine.states[state] != nullptr; ++state) {
      const uint16_t controller = app::MainControllerMachine().state;
      const uint16_t grid = app::ColumnGridMachine().state;
      // The state is forced, without the events that normally lead to it. The expected values are
      // read after this, so they hold the forced state for one object and the untouched state for
      // the other.
      o.machine.state = state;
      const auto expected_controller = app::MainControllerMachine().state;
      const auto expected_grid = app::ColumnGridMachine().state;
      // Left from the previous round, the file would satisfy the check below without Alt+F9 having
      // worked.
      fs::remove(dump);
      pc_.Script({Key(KEY_ENTER)});  // closes Alt+F10's box
      for (const EventCode key : {KEY_ALT_F9, KEY_ALT_F10, KEY_ALT_F8}) {
        // One event is posted and one dispatched, so an empty queue afterwards shows that the keys
        // posted nothing further.
        PostEvent(key, o.id);
        Run([] { DispatchOneEvent(); });
      }
      EXPECT_TRUE(engine::QueueEmpty()) << o.name << " " << state;
      EXPECT_EQ(app::MainControllerMachine().state, expected_controller) << o.name << " " << state;
      EXPECT_EQ(app::ColumnGridMachine().state, expected_grid) << o.name << " " << state;
      EXPECT_TRUE(fs::exists(dump)) << o.name << " " << state;
      EXPECT_EQ(pc_.StepsLeft(), 0u) << o.name << " " << state << ": the memory box was shown";
      EXPECT_TRUE(pc_.Children().empty()) << "no palette program is there to run";
      app::MainControllerMachine().state = controller;
      app::ColumnGridMachine().state = grid;
    }
  }
}

}  // namespace
