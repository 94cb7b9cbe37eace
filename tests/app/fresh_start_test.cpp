// A program stopped anywhere, then reset with a PC powered on afresh, starts as the first time:
// no module keeps anything of the run before (the library's and the application's resets and the
// PC's power-on put all of it back).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/column_grid.h"
#include "engine/event_queue.h"
#include "engine/events.h"
#include "pc/dos_files.h"
#include "support/program_scenario.h"
#include "support/screen_picture.h"

namespace {

using namespace engine;
using namespace pc::sim;

class FreshStart : public testing_support::ProgramScenario {
 protected:
  void WriteTheFiles() {
    WriteMismatchTable();
    WriteSampleCombination();
  }
};

TEST_F(FreshStart, AProgramStoppedAnywhereStartsAgainAsTheFirstTime) {
  struct Case {
    const char* where;
    std::function<void()> stop;
    int files_open_when_stopped = 0;
  };
  const Case cases[] = {
      {"editing the grid",
       [this] {
         pc_.Script({Key('1'), Key('X'), Key(KEY_DOWN), Stop()});
       }},
      {"in the question to leave",
       [this] {
         pc_.Script({Key('2'), Key(KEY_F10), Stop()});
       }},
      {"in the help",
       [this] {
         pc_.Script({Key(KEY_F1), Stop()});
       }},
      {"in the middle of the test of the combination, files open and the dial turning",
       [this] {
         for (const uint16_t k : testing_support::KeysOfColumn(columns_[0])) pc_.Add(Key(k));
         auto reads = std::make_shared<int>(-1);  // counted from F10 on
         pc_.Add(pc_.Do([reads] { *reads = 0; }));
         pc_.Add(Key(KEY_F10));
         pc_.OnDosCall([reads](uint8_t function) {
           // The PAR file, then the first two column files: the third read is the second's.
           if (function == 0x3F && *reads >= 0 && ++*reads == 3) throw StoppedByScript{};
         });
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    StartAfresh();
    WriteTheFiles();
    c.stop();
    EXPECT_FALSE(RunProgram()) << "stopped, not ended";
    EXPECT_EQ(pc::dos::OpenFileHandles(), c.files_open_when_stopped);
    pc_.OnDosCall(nullptr);

    StartAfresh();
    WriteTheFiles();
    pc_.Script({Stop()});
    RunProgram();
    EXPECT_TRUE(testing_support::ScreenMatchesPicture("app/pictures/first_start.txt"));
    EXPECT_EQ(app::GridCursor(), 0);
    EXPECT_EQ(QueueReadPosition(), QueueWritePosition()) << "no event left over";
    EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
  }
}

}  // namespace
