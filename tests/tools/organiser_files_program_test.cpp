// What the organiser writes with the tool, the program shows: the matchday record on the main
// screen, and the title picture and status-line text of the personal screen.
#include <gtest/gtest.h>

#include "engine/events.h"
#include "support/program_scenario.h"
#include "support/screen_picture.h"
#include "support/tool_run.h"

namespace {

using namespace pc::sim;
using testing_support::CellText;

// The screen rows of the 15 matches on the main screen's match panel.
constexpr int kMatchRows[15] = {4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 18, 19, 20, 22};
constexpr int kHomeColumn = 7;
constexpr int kAwayColumn = 22;
constexpr int kNameCells = 11;  // the panel cuts a name to its field and pads it with blanks

class OrganiserFilesTest : public testing_support::ProgramScenario {
 protected:
  void SetUp() override {
    ProgramScenario::SetUp();
    WriteMismatchTable();
    WriteSampleCombination();
  }
  void InFolder(const comb1x2::Arguments& arguments, const std::string& input = "") {
    comb1x2::Arguments with_folder = {arguments[0], Folder().string()};
    with_folder.insert(with_folder.end(), arguments.begin() + 1, arguments.end());
    const testing_support::ToolRun run = testing_support::Tool(with_folder, input);
    ASSERT_EQ(run.status, comb1x2::kExitDone) << run.err;
  }
  static std::string Cell(const std::string& name) {
    std::string shown;  // the first 11 characters of a UTF-8 name, padded
    size_t characters = 0;
    for (size_t i = 0; i < name.size() && characters < kNameCells; ++characters) {
      size_t length = 1;
      while (i + length < name.size() &&
             (static_cast<unsigned char>(name[i + length]) & 0xC0) == 0x80)
        ++length;
      shown += name.substr(i, length);
      i += length;
    }
    return shown + std::string(kNameCells - characters, ' ');
  }
};

TEST_F(OrganiserFilesTest, TheMatchdayWrittenByTheToolIsOnTheMainScreen) {
  std::vector<std::pair<std::string, std::string>> matches;
  std::string clubs = "# la jornada de prueba\n";
  for (int m = 1; m <= 15; ++m) {
    matches.emplace_back(m == 1 ? "Atlético Peñascal CF" : "Casa " + std::to_string(m),
                         m == 2   ? "Unión Deportiva Ñora"
                         : m == 3 ? "Ojén"
                                  : "Fuera " + std::to_string(m));
    clubs += matches.back().first + " / " + matches.back().second + "\n";
  }
  InFolder({"matchday", "--jornada", "23", "--temporada", "1999", "--clubs", "-", "--signs",
            "1X2------------"},
           clubs);
  InFolder({"matchday", "--jornada", "24"});  // only the matchday changes
  pc_.Script({Stop()});
  RunProgram();
  EXPECT_EQ(CellText(7, 2, 12), "Jornada: 24 ");
  EXPECT_EQ(CellText(23, 2, 18), "Temporada: 1999/00");
  for (int m = 0; m < 15; ++m) {
    SCOPED_TRACE(m + 1);
    EXPECT_EQ(CellText(kHomeColumn, kMatchRows[m], kNameCells), Cell(matches[m].first));
    EXPECT_EQ(CellText(kAwayColumn, kMatchRows[m], kNameCells), Cell(matches[m].second));
  }
  // The grid shows the saved signs of the first matches.
  EXPECT_EQ(CellText(36, kMatchRows[0], 1), "1");
  EXPECT_EQ(CellText(38, kMatchRows[1], 1), "X");
  EXPECT_EQ(CellText(40, kMatchRows[2], 1), "2");
}

TEST_F(OrganiserFilesTest, ANewRecordWithoutSeasonShowsNoYear) {
  InFolder({"matchday", "--new", "--jornada", "7"});
  pc_.Script({Stop()});
  RunProgram();
  EXPECT_EQ(CellText(7, 2, 33), "Jornada:  7     Temporada:     / ");
}

TEST_F(OrganiserFilesTest, TheTitleWrittenByTheToolIsShownUntilAKeyThenItsStatusText) {
  InFolder({"title", "-", "--status", "Peña «El Gol» - Jornada 23"},
           "PEÑA «EL GOL»\n\nTemporada 1995/96\n");
  pc_.Add(pc_.Do([] {
    // Picture rows 10-12 on screen rows 11-13, picture column c on screen column c + 1.
    EXPECT_EQ(CellText(1 + 32, 11, 13), "PEÑA «EL GOL»");
    EXPECT_EQ(CellText(1, 12, 78), std::string(78, ' '));
    EXPECT_EQ(CellText(1 + 30, 13, 17), "Temporada 1995/96");
    EXPECT_EQ(AttributeAt(1 + 32, 11), 0x1F);
    EXPECT_EQ(AttributeAt(1, 1), 0x1F);
    EXPECT_EQ(CellText(32, 24, 18), "Pulse una tecla...");
  }));
  pc_.Add(Key(engine::KEY_ENTER));
  pc_.Add(Stop());
  RunProgram();
  EXPECT_EQ(CellText(1, 24, 28), " Peña «El Gol» - Jornada 23 ");
}

TEST_F(OrganiserFilesTest, AStatusTextAloneChangesOnlyTheStatusLine) {
  InFolder({"title", "--status", "Peña de los Lunes"});
  pc_.Script({Stop()});  // no key: the program must not wait on a picture
  RunProgram();
  EXPECT_EQ(CellText(1, 24, 19), " Peña de los Lunes ");
  EXPECT_EQ(CellText(64, 24, 13), "Informática Z");
  EXPECT_EQ(CellText(3, 1, 10), "  ┌───────");  // the main screen, not a picture
}

}  // namespace
