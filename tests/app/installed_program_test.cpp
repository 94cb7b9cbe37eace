// The whole program in an installation anywhere on the host: C:\ESCRUTIN\ is its folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/application_files.h"
#include "app/matchday_record.h"
#include "comb1x2/combination/combination_builder.h"
#include "engine/events.h"
#include "pc/text/cp850.h"
#include "support/another_user.h"
#include "support/combination_fixtures.h"
#include "support/long_folder.h"
#include "support/program_scenario.h"
#include "support/scratch_folder.h"
#include "support/screen_bytes.h"
#include "support/small_mount.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using namespace pc::sim;
using testing_support::GroupedCount;
using testing_support::KeysOfColumn;
using testing_support::PrizeShown;

// Reads the whole file in binary, so that comparisons are byte for byte. A file that cannot be
// opened reads as an empty string.
std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class InstalledProgram : public testing_support::ProgramScenario {
 protected:
  // The folder must exist before the program is started in it, and the table and the combination
  // are written only after that start.
  void Install(const fs::path& home, const fs::path& working_folder) {
    fs::create_directories(home);
    StartInstalled(home, working_folder);
    WriteMismatchTable();
    WriteSampleCombination();
  }
  // Only queues the keys: nothing is typed until RunProgram, and what Script adds later comes
  // after them.
  void Type(screen::PackedColumn column) {
    for (uint16_t k : KeysOfColumn(column)) pc_.Add(Key(k));
  }
  testing_support::ScratchFolder scratch_;
};

TEST_F(InstalledProgram, FromALongFolderWithBlanksAndEnyeItScrutinisesAndSaves) {
  const fs::path home = testing_support::LongFolder(scratch_.path, 150);
  // The length is measured in code page 850, where an enye is one byte. In the host's UTF-8 it
  // takes two, so the host string would count longer.
  ASSERT_EQ(pc::cp850::FromUtf8(home.string())->size(), 150u);
  Install(home, home);
  // The exclusion mark is no sign of the column, so it is cleared before the column is typed and
  // scored.
  const screen::PackedColumn winning = columns_[0] & ~screen::kExclusionMark;
  Type(winning);
  const scrutiny::HitTally expected = testing_support::ScoreDirectly(columns_, winning);
  // The prizes are read from inside the script, while their table is still shown. The N that
  // follows ends the program, and its shutdown blanks the screen.
  pc_.Script({Key(KEY_F10), pc_.Do([&] {
                for (int hits = 0; hits <= 15; ++hits)
                  EXPECT_EQ(PrizeShown(hits), GroupedCount(expected.prizes[hits])) << hits;
              }),
              Key('N')});
  pc_.SyncForReal(true);  // as on the host: the syncs reach the disk
  EXPECT_EQ(RunProgram(), 0);
  // The saved record is synced at its close, and its folder after the rename.
  EXPECT_EQ(pc_.Syncs(), 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(app::ProgramDirectory()), "C:\\ESCRUTIN\\");
  ASSERT_TRUE(ReadSavedMatchday());
  EXPECT_TRUE(app::WinningColumnComplete(*ReadSavedMatchday()));
  EXPECT_FALSE(fs::exists(home / "JORNADA.$$$"));
}

// A symbolic link, or another name of a file outside (a hard link), at the save's temporary
// name: replaced by the new record, and the file outside left as it was.
TEST_F(InstalledProgram, ASaveReplacesALinkAtItsTemporaryNameAndLeavesItsTargetAlone) {
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
    const fs::path home = scratch_.path / (hard ? "peña dura" : "peña");
    Install(home, home);
    const fs::path target = scratch_.path / "ajeno.txt";
    std::ofstream(target) << "de otro";
    if (hard)
      fs::create_hard_link(target, home / "JORNADA.$$$");
    else
      fs::create_symlink(target, home / "JORNADA.$$$");
    pc_.Add(Key(KEY_ESC));
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(ReadHost(target), "de otro");
    EXPECT_EQ(fs::hard_link_count(target), 1u);
    EXPECT_FALSE(fs::is_symlink(home / "JORNADA.1X2"));
    EXPECT_TRUE(ReadSavedMatchday());
    EXPECT_FALSE(fs::exists(fs::symlink_status(home / "JORNADA.$$$")));
  }
}

// In an installation on the host, a column file that another program replaces once the test
// has passed is not counted: the failed scrutiny is told and no prize table shown.
TEST_F(InstalledProgram, AColumnFileReplacedAfterTheTestIsNotCounted) {
  const fs::path home = scratch_.path / "peña";
  Install(home, home);
  const auto other = comb1x2::EncodeCombination(
      testing_support::SampleColumns(testing_support::kSampleColumns, 7), 1);
  const std::string counting = *pc::cp850::FromUtf8("¡ ESCRUTANDO !");
  bool replaced = false;
  pc_.OnDosCall([&](uint8_t) {
    if (replaced || !testing_support::ScreenHolds(counting)) return;
    testing_support::WriteBytes(home / "COMB_1X2.001", other.column_files[1]);
    replaced = true;
  });
  Type(columns_[0] & ~screen::kExclusionMark);
  const std::string failed = *pc::cp850::FromUtf8("ERROR: NO SE PUDO REALIZADR EL ESCRUTINIO.");
  const std::string prizes = *pc::cp850::FromUtf8("PREMIOS");
  bool told = false, prizes_shown = true;
  pc_.Script({Key(KEY_F10), pc_.Do([&] {
                told = testing_support::ScreenHolds(failed);
                prizes_shown = testing_support::ScreenHolds(prizes);
              }),
              Key(KEY_ENTER)});
  EXPECT_TRUE(RunProgram().has_value());
  EXPECT_TRUE(replaced);
  EXPECT_TRUE(told) << ScreenPicture();
  EXPECT_FALSE(prizes_shown);
  EXPECT_TRUE(ReadSavedMatchday());
}

// On a small host disk that another program fills while the save writes: the write-error box,
// and the old record as it was.
TEST_F(InstalledProgram, ADiskFilledDuringTheSaveKeepsTheOldRecord) {
  const fs::path home = scratch_.path / "llena";
  const testing_support::SmallMount disk(home, "600k");
  if (!disk.mounted()) GTEST_SKIP() << "this machine does not let a test mount a tmpfs";
  Install(home, home);
  WriteMatchday(testing_support::SampleMatchday());
  const std::string before = ReadHost(home / "JORNADA.1X2");
  pc_.OnDosCall([&](uint8_t function) {
    if (function == 0x40) disk.Fill();
  });
  const std::string write_error = *pc::cp850::FromUtf8("Error de escritura en disco");
  bool shown = false;
  pc_.Script({Key('1'), Key(KEY_ESC),
              pc_.Do([&] { shown = testing_support::ScreenHolds(write_error); }), Key(KEY_ENTER)});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(shown) << ScreenPicture();
  EXPECT_EQ(ReadHost(home / "JORNADA.1X2"), before);
  EXPECT_FALSE(fs::exists(home / "JORNADA.$$$"));
}

// Another user's installation: the program reads its files; the save meets a write-protected
// disk, says that the file cannot be written, and leaves the record as it was.
TEST_F(InstalledProgram, InAFolderTheUserCannotWriteTheSaveIsRefusedAsOnAProtectedDisk) {
  const fs::path home = scratch_.path / "ajena";
  // The other user must be able to pass through the scratch folder to reach the installation below
  // it, but gets no right to write there.
  fs::permissions(scratch_.path, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  Install(home, home);
  WriteMatchday(testing_support::SampleMatchday());
  const std::string before = ReadHost(home / "JORNADA.1X2");
  const std::string refused = *pc::cp850::FromUtf8("Acceso a fichero denegado");
  bool shown = false;
  // The screen is looked at before N answers the message, and the result is kept in a flag to be
  // checked after the run.
  pc_.Script(
      {Key(KEY_ESC), pc_.Do([&] { shown = testing_support::ScreenHolds(refused); }), Key('N')});
  // An empty result means that the change of user was not possible, and the test is skipped.
  // Otherwise the value tells whether the checks inside held.
  const auto held = testing_support::AsAnotherUser([&] {
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(shown) << ScreenPicture();
  });
  if (!held) GTEST_SKIP() << "only root can run a test as another user";
  EXPECT_TRUE(*held);
  EXPECT_EQ(ReadHost(home / "JORNADA.1X2"), before);
  EXPECT_FALSE(fs::exists(home / "JORNADA.$$$"));
}

}  // namespace
