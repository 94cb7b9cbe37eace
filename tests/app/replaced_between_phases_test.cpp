// A combination whose files change between the test and the count (a slow disk, a copy still
// arriving, another program): the count scores only what the test passed, so the user sees the
// failed scrutiny and no prize table of a combination nobody tested.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "comb1x2/combination/combination_builder.h"
#include "engine/events.h"
#include "support/combination_fixtures.h"
#include "support/program_scenario.h"
#include "support/screen_picture.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using namespace pc::sim;
using comb1x2::CombinationFiles;

constexpr const char* kCountFailed = " ERROR: NO SE PUDO REALIZADR EL ESCRUTINIO. ";

bool ScreenShows(const std::string& text) {
  for (int r = 0; r < 25; ++r)
    if (testing_support::CellText(0, r, 80).find(text) != std::string::npos) return true;
  return false;
}

// What happens to the folder once the count's busy box is up, before the count reads a file.
struct Change {
  const char* what;
  uint16_t type;
  std::function<void(const fs::path& folder, const CombinationFiles& tested)> apply;
};

CombinationFiles Another(uint16_t type) {
  return comb1x2::EncodeCombination(
      testing_support::SampleColumns(testing_support::kSampleColumns, 99), type);
}

const Change kChanges[] = {
    {"type 1, a column file replaced", 1,
     [](const fs::path& folder, const CombinationFiles&) {
       testing_support::WriteBytes(folder / "COMB_1X2.001", Another(1).column_files[1]);
     }},
    {"type 0, a column file replaced", 0,
     [](const fs::path& folder, const CombinationFiles&) {
       testing_support::WriteBytes(folder / "COMB_1X2.001", Another(0).column_files[1]);
     }},
    {"type 1, the PAR file replaced", 1,
     [](const fs::path& folder, const CombinationFiles&) {
       testing_support::WriteBytes(folder / "COMB_1X2.PAR", Another(1).par);
     }},
    {"type 0, the PAR file replaced", 0,
     [](const fs::path& folder, const CombinationFiles& tested) {
       std::vector<uint8_t> par = tested.par;
       comb1x2::PutWord(par, 4, static_cast<uint16_t>(par[4] + 1));  // another excluded count
       testing_support::WriteBytes(folder / "COMB_1X2.PAR", par);
     }},
    {"type 0, the whole combination replaced", 0,
     [](const fs::path& folder, const CombinationFiles&) {
       testing_support::WriteCombination(folder, Another(0));
     }},
};

class ReplacedBetweenPhases : public testing_support::ProgramScenario {
 protected:
  void SetUp() override {
    ProgramScenario::SetUp();
    WriteMismatchTable();
  }
  CombinationFiles WriteTested(uint16_t type) {
    columns_ = testing_support::SampleCombinationColumns();
    CombinationFiles files = comb1x2::EncodeCombination(columns_, type);
    testing_support::WriteCombination(Folder(), files);
    return files;
  }
  // F10 on a winning column of the combination; the count fails with its message, which a key
  // closes, and the program ends through its quit path.
  void ScrutiniseAndExpectTheCountToFail() {
    for (uint16_t k : testing_support::KeysOfColumn(columns_[0] & ~screen::kExclusionMark))
      pc_.Add(Key(k));
    pc_.Add(Key(KEY_F10));
    pc_.Add(pc_.Do([] {
      EXPECT_TRUE(ScreenShows(kCountFailed)) << ScreenPicture();
      EXPECT_FALSE(ScreenShows("PREMIOS")) << "a prize table was shown";
    }));
    pc_.Add(Key(KEY_ENTER));
    EXPECT_TRUE(RunProgram().has_value());
    EXPECT_EQ(pc_.StepsLeft(), 0u);
    EXPECT_TRUE(ReadSavedMatchday()) << "the quit path saves the record";
  }
};

TEST_F(ReplacedBetweenPhases, ACombinationChangedAfterItsTestIsNotCounted) {
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.what);
    StartAfresh();
    WriteMismatchTable();
    const CombinationFiles tested = WriteTested(change.type);
    bool changed = false;
    pc_.OnDosCall([&](uint8_t) {
      if (changed || !ScreenShows("ESCRUTANDO")) return;
      change.apply(Folder(), tested);
      changed = true;
    });
    ScrutiniseAndExpectTheCountToFail();
    EXPECT_TRUE(changed);
  }
}

// A column file cut after the count sized it and before it reads it: it reads short, and the
// buffer's bytes from before would stand in for the missing ones.
TEST_F(ReplacedBetweenPhases, AColumnFileCutAfterItWasSizedIsNotCounted) {
  for (const uint16_t type : {0, 1}) {
    SCOPED_TRACE(type);
    StartAfresh();
    WriteMismatchTable();
    WriteTested(type);
    int reads_in_the_count = 0;
    pc_.OnDosCall([&](uint8_t function) {
      if (function != 0x3F || !ScreenShows("ESCRUTANDO")) return;
      // The first read is the PAR file's, the second the first column file's.
      if (++reads_in_the_count == 2) fs::resize_file(FileInFolder("COMB_1X2.000"), 1000);
    });
    ScrutiniseAndExpectTheCountToFail();
    EXPECT_GE(reads_in_the_count, 2);
  }
}

// The same files, untouched, are counted as ever.
TEST_F(ReplacedBetweenPhases, AnUntouchedCombinationIsCounted) {
  for (const uint16_t type : {0, 1}) {
    SCOPED_TRACE(type);
    StartAfresh();
    WriteMismatchTable();
    WriteTested(type);
    const screen::PackedColumn winning = columns_[0] & ~screen::kExclusionMark;
    for (uint16_t k : testing_support::KeysOfColumn(winning)) pc_.Add(Key(k));
    pc_.Add(Key(KEY_F10));
    pc_.Add(pc_.Do([&] {
      const scrutiny::HitTally expected = testing_support::ScoreDirectly(columns_, winning);
      for (int hits = 0; hits <= 15; ++hits)
        EXPECT_EQ(testing_support::PrizeShown(hits),
                  testing_support::GroupedCount(expected.prizes[hits]))
            << hits;
    }));
    pc_.Add(Key('N'));
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(pc_.StepsLeft(), 0u);
  }
}

}  // namespace
