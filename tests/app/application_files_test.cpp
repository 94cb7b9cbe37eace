// The application's files when DOS fails while they are read at the start: the user is told why
// the program cannot go on, and a matchday record that could not be read is not written over.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/matchday_record.h"
#include "engine/events.h"
#include "pc/dos_errors.h"
#include "pc/sim/simulated_pc.h"
#include "support/program_scenario.h"
#include "support/screen_picture.h"

namespace {

using namespace pc::sim;

bool ScreenShows(const std::string& text) {
  for (int r = 0; r < 25; ++r)
    if (testing_support::CellText(0, r, 80).find(text) != std::string::npos) return true;
  return false;
}

class ApplicationFilesTest : public testing_support::ProgramScenario {
 protected:
  void SetUp() override {
    ProgramScenario::SetUp();
    WriteProgramFiles();
  }
  void WriteProgramFiles() {
    std::filesystem::create_directories(Folder());
    WriteMismatchTable();
    WriteSampleCombination();
    WriteMatchday(testing_support::SampleMatchday());
  }
};

// The record's read is the last read of the start. Failing, the run goes on with the defaults,
// but they do not take the place of the record on the disk.
TEST_F(ApplicationFilesTest, AMatchdayRecordThatCouldNotBeReadIsNotWrittenOver) {
  pc_.InjectFault(pc::sim::OnFile(0x3F, "JORNADA.1X2", pc::dos::kGeneralFailure));
  pc_.Script({Key(engine::KEY_ENTER),  // the read error's message
              pc_.Do([] { EXPECT_EQ(app::Matchday().matchday, 0) << "the defaults serve"; }),
              Key('1'), Key(engine::KEY_ESC)});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(pc_.StepsLeft(), 0u);
  const std::optional<app::MatchdayRecord> saved = ReadSavedMatchday();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->matchday, testing_support::SampleMatchday().matchday);
  EXPECT_EQ(saved->club_names, testing_support::SampleMatchday().club_names);
}

// A record of another size is no record: the defaults replace it at the end, as before.
TEST_F(ApplicationFilesTest, AFileOfAnotherSizeIsReplacedByTheDefaults) {
  WriteFile("JORNADA.1X2", std::vector<uint8_t>(619, 0x41));
  pc_.Script({Key('1'), Key(engine::KEY_ESC)});
  EXPECT_EQ(RunProgram(), 0);
  const std::optional<app::MatchdayRecord> saved = ReadSavedMatchday();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->matchday, 0);
  EXPECT_EQ(saved->winning[0], app::kSignOne);
}

// The mismatch table's open refused: the loader says nothing, so the program does before it ends.
TEST_F(ApplicationFilesTest, AMismatchTableThatCannotBeOpenedIsToldBeforeTheEnd) {
  pc_.InjectFault(pc::sim::OnFile(0x3D, "COMBIMAT.1X2", pc::dos::kGeneralFailure));
  pc_.Script({pc_.Do([] {
                EXPECT_TRUE(ScreenShows("ERROR: Fichero COMBIMAT.1X2 no válido"))
                    << ScreenPicture();
              }),
              Key(engine::KEY_ENTER)});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(pc_.StepsLeft(), 0u) << "the program ended without a word";
  EXPECT_EQ(ReadSavedMatchday()->season, testing_support::SampleMatchday().season);
}

}  // namespace
