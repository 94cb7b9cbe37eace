// The application's files: the matchday record read at the start, whatever stands in its place,
// and written back at the end; and DOS failing while they are read, where the user is told why
// the program cannot go on and a matchday record that could not be read is not written over.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/matchday_record.h"
#include "dos/files.h"
#include "engine/events.h"
#include "pc/dos_errors.h"
#include "pc/sim/simulated_pc.h"
#include "support/combination_fixtures.h"
#include "support/program_scenario.h"
#include "support/screen_picture.h"

namespace {

using namespace pc::sim;
namespace fs = std::filesystem;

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

// The record is the file's first 620 bytes. A longer file (an end-of-file byte that an editor or
// a copy added) starts with its matchday and is saved back as the 620-byte record; a shorter one
// would leave half a record, so the defaults serve and replace it.
TEST_F(ApplicationFilesTest, TheRecordIsTheFirst620BytesOfTheFile) {
  struct Case {
    size_t size;
    bool kept;
  };
  for (const Case& c : {Case{621, true}, Case{700, true}, Case{619, false}}) {
    SCOPED_TRACE(c.size);
    StartAfresh();
    WriteProgramFiles();
    const auto record = app::EncodeMatchday(testing_support::SampleMatchday());
    std::vector<uint8_t> bytes(record.begin(), record.end());
    bytes.resize(c.size, 0x1A);
    WriteFile("JORNADA.1X2", bytes);
    pc_.Script({pc_.Do([&] {
                  EXPECT_EQ(ScreenShows("Jornada: 23"), c.kept) << ScreenPicture();
                  EXPECT_EQ(ScreenShows("Temporada: 1995/96"), c.kept);
                  EXPECT_EQ(ScreenShows("Villarrubia"), c.kept);
                }),
                Key('1'), Key(engine::KEY_ESC)});
    EXPECT_EQ(RunProgram(), 0);
    app::MatchdayRecord expected =
        c.kept ? testing_support::SampleMatchday() : app::MatchdayRecord{};
    expected.winning[0] = app::kSignOne;
    const auto saved = app::EncodeMatchday(expected);
    EXPECT_EQ(testing_support::ReadBytes(FileInFolder("JORNADA.1X2")),
              std::vector<uint8_t>(saved.begin(), saved.end()));
  }
}

// Something in JORNADA.1X2's place that the new record cannot replace: the organiser's read-only
// record, a directory, a FIFO. `clear` is what the user does about it before answering yes.
struct Obstacle {
  const char* name;
  std::function<void(const fs::path&)> put;
  std::function<void(const fs::path&)> clear;
  std::function<bool(const fs::path&)> still_there;
  bool is_the_record;  // read at the start, shown, and kept on a no
};

const Obstacle kObstacles[] = {
    {"a read-only record",
     [](const fs::path& p) { fs::permissions(p, fs::perms::owner_read | fs::perms::group_read); },
     [](const fs::path& p) { fs::permissions(p, fs::perms::owner_write, fs::perm_options::add); },
     [](const fs::path& p) {
       return (fs::status(p).permissions() & fs::perms::owner_write) == fs::perms::none;
     },
     true},
    {"a directory",
     [](const fs::path& p) {
       fs::remove(p);
       fs::create_directory(p);
     },
     [](const fs::path& p) { fs::remove_all(p); },
     [](const fs::path& p) { return fs::is_directory(p); }, false},
    {"a FIFO",
     [](const fs::path& p) {
       fs::remove(p);
       ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
     },
     [](const fs::path& p) { fs::remove(p); }, [](const fs::path& p) { return fs::is_fifo(p); },
     false},
};

// The new record is written beside the old one, and the rename that would put it in its place
// is refused: the user is asked as a denied create asks. Yes, once the user has made room, saves
// the record with its clubs and the typed column; no keeps what was there and leaves nothing
// else behind. Either way the program ends normally.
TEST_F(ApplicationFilesTest, ARecordThatCannotBeReplacedIsAskedAbout) {
  for (const Obstacle& obstacle : kObstacles) {
    for (const bool yes : {true, false}) {
      SCOPED_TRACE(std::string(obstacle.name) + (yes ? ", answered yes" : ", answered no"));
      StartAfresh();
      WriteProgramFiles();
      const fs::path record = FileInFolder("JORNADA.1X2");
      const fs::path beside = FileInFolder("JORNADA.$$$");
      obstacle.put(record);
      pc_.Script(
          {pc_.Do([&] {
             EXPECT_EQ(ScreenShows("Jornada: 23"), obstacle.is_the_record) << ScreenPicture();
             EXPECT_EQ(ScreenShows("Temporada: 1995/96"), obstacle.is_the_record);
             EXPECT_EQ(ScreenShows("Villarrubia"), obstacle.is_the_record);
             // The read-only open served the record's read alone: opens are for reading
             // and writing again, and none of the three opens so.
             dos::FileRecord again;
             dos::SetFileName(again, reinterpret_cast<const uint8_t*>("C:\\PENA\\JORNADA.1X2"));
             EXPECT_FALSE(dos::OpenFile(again));
           }),
           Key('1'), Key(engine::KEY_ESC), pc_.Do([&] {
             // The question of a denied create, six rows below the standard place.
             EXPECT_NE(
                 testing_support::CellText(0, 16, 80).find("ERROR :  Acceso a fichero denegado"),
                 std::string::npos)
                 << ScreenPicture();
             EXPECT_NE(testing_support::CellText(0, 17, 80).find("¿ Reintentar ?"),
                       std::string::npos);
             EXPECT_TRUE(fs::exists(beside)) << "the new record is written beside the old";
             if (yes) obstacle.clear(record);
           }),
           Key(yes ? 'S' : 'N')});
      EXPECT_EQ(RunProgram(), 0);
      EXPECT_EQ(pc_.StepsLeft(), 0u);
      EXPECT_FALSE(fs::exists(beside)) << "the new record's file stayed behind";
      app::MatchdayRecord old_record =
          obstacle.is_the_record ? testing_support::SampleMatchday() : app::MatchdayRecord{};
      app::MatchdayRecord typed = old_record;
      typed.winning[0] = app::kSignOne;
      if (yes) {
        const auto saved = app::EncodeMatchday(typed);
        EXPECT_EQ(testing_support::ReadBytes(record),
                  std::vector<uint8_t>(saved.begin(), saved.end()));
      } else {
        EXPECT_TRUE(obstacle.still_there(record));
        if (obstacle.is_the_record) {
          const auto kept = app::EncodeMatchday(old_record);
          EXPECT_EQ(testing_support::ReadBytes(record),
                    std::vector<uint8_t>(kept.begin(), kept.end()));
        }
      }
      if (fs::is_directory(record)) fs::remove_all(record);
    }
  }
}

// A rename refused for another reason than access: the creation failure is told, no question
// asked, the old record kept and the new one removed.
TEST_F(ApplicationFilesTest, ARenameRefusedOtherwiseIsToldAsAFailedCreation) {
  pc_.InjectFault(pc::sim::OnFile(0x56, "JORNADA.$$$", pc::dos::kGeneralFailure));
  pc_.Script({Key('1'), Key(engine::KEY_ESC), pc_.Do([] {
                EXPECT_TRUE(ScreenShows("ERROR : Fallo en la creación de fichero"))
                    << ScreenPicture();
                EXPECT_TRUE(ScreenShows("Pulse una tecla"));
                EXPECT_FALSE(ScreenShows("Acceso a fichero denegado"));
              }),
              Key(engine::KEY_ENTER)});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(pc_.StepsLeft(), 0u);
  EXPECT_EQ(pc_.DosCalls(0x56), 1) << "no retry";
  const auto kept = app::EncodeMatchday(testing_support::SampleMatchday());
  EXPECT_EQ(testing_support::ReadBytes(FileInFolder("JORNADA.1X2")),
            std::vector<uint8_t>(kept.begin(), kept.end()));
  EXPECT_FALSE(fs::exists(FileInFolder("JORNADA.$$$")));
}

// The disk fills between the save's free-space check and its write: the write-error box (not
// the free-space message), the old record kept, nothing left beside it.
TEST_F(ApplicationFilesTest, ADiskThatFillsDuringTheSaveKeepsTheOldRecord) {
  pc_.SetFreeBytes('C', 1'000'000);
  pc_.OnDosCall([this](uint8_t function) {
    if (function == 0x40) pc_.SetFreeBytes('C', 0);
  });
  pc_.Script({Key('1'), Key(engine::KEY_ESC), pc_.Do([] {
                EXPECT_TRUE(ScreenShows("ERROR :  Error de escritura en disco")) << ScreenPicture();
                EXPECT_TRUE(ScreenShows("Para continuar PULSE una tecla"));
                EXPECT_FALSE(ScreenShows("Espacio insuficiente"));
              }),
              Key(engine::KEY_ENTER)});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(pc_.StepsLeft(), 0u);
  const auto kept = app::EncodeMatchday(testing_support::SampleMatchday());
  EXPECT_EQ(testing_support::ReadBytes(FileInFolder("JORNADA.1X2")),
            std::vector<uint8_t>(kept.begin(), kept.end()));
  EXPECT_FALSE(fs::exists(FileInFolder("JORNADA.$$$")));
}

// The mismatch table's open refused: the loader says nothing, so the program does before it ends.
TEST_F(ApplicationFilesTest, AMismatchTableThatCannotBeOpenedIsToldBeforeTheEnd) {
  pc_.InjectFault(pc::sim::OnFile(0x3D, "COMBIMAT.1X2", pc::dos::kGeneralFailure));
  pc_.Script({pc_.Do([] {
                EXPECT_TRUE(ScreenShows("ERROR: Fichero COMBIMAT.1X2 no válido"))
                    << ScreenPicture();
              }),
              Key(engine::KEY_ENTER)});
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_EQ(pc_.StepsLeft(), 0u) << "the program ended without a word";
  EXPECT_EQ(ReadSavedMatchday()->season, testing_support::SampleMatchday().season);
}

}  // namespace
