/*
 * Drives the help viewer with scripted keys over a known caller's screen and reads the result back
 * from video memory. The texts are built byte by byte in the viewer's own format, so missing
 * pages, empty texts and cut-off ones can be tried as easily as good ones. Runs that end in Stop
 * leave the viewer on the screen to be read; runs that end in Escape let it close, and the screen
 * is then compared with a snapshot taken before.
 */
#include "dialogs/help_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "engine/events.h"
#include "engine/tick_hook.h"
#include "pc/sim/simulated_pc.h"
#include "pc/text/cp850.h"
#include "support/fresh_program.h"
#include "support/screen_picture.h"

namespace {

using namespace pc::sim;
using testing_support::CellText;
using testing_support::DescribeDifference;
using testing_support::ScreenMatchesPicture;
using testing_support::TakeSnapshot;

// The number is written into the record as it stands, so a test can leave gaps between pages. It
// must not be 0, which would read as the end mark.
struct Page {
  uint8_t number;
  std::vector<std::string> lines;  // UTF-8
};

// Page records, then the end mark.
std::vector<uint8_t> HelpTextOf(const std::vector<Page>& pages) {
  // A page is 0x00, its number, then each line followed by 0x01. Page 1 with the line "uno"
  // becomes 00 01 75 6E 6F 01, and the end mark adds 00 00.
  std::vector<uint8_t> text;
  for (const Page& page : pages) {
    text.push_back(0x00);
    text.push_back(page.number);
    for (const std::string& line : page.lines) {
      // Help texts are stored in CP850, one byte for each screen cell, while the literals here are
      // UTF-8.
      const std::string bytes = pc::cp850::FromUtf8(line).value();
      for (const char c : bytes) text.push_back(static_cast<uint8_t>(c));
      text.push_back(0x01);
    }
  }
  text.push_back(0x00);
  text.push_back(0x00);
  return text;
}

const std::vector<Page> kOnePage = {
    {1,
     {"  ESCRUTINIO DE LA JUGADA DE LA PEÑA", "  ===================================", "",
      "  Podrá realizar tantos escrutinios como desee. ", "",
      "                            ¡ SUERTE !  "}}};

// Page 2 is the only one with a second line, and its first line is longer than page 3's, so
// leftovers show up when page 3 replaces it.
const std::vector<Page> kThreePages = {
    {1, {"primera página"}}, {2, {"segunda página", "con dos líneas"}}, {3, {"tercera"}}};

class HelpViewer : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    dialog_tests::DrawCallerScreen();
  }
  void Show(const std::vector<uint8_t>& text, uint8_t first_page, std::vector<Step> keys) {
    pc_.Script(std::move(keys));
    Run([&] { dialogs::ShowHelp(text, first_page); });
  }
  // Twelve cells, one more than "Pag 1  de 3" needs, so expected headers are padded with a space.
  static std::string Header() { return CellText(65, 1, 12); }
};

TEST_F(HelpViewer, OnePageTextOnPageOne) {
  const auto text = HelpTextOf(kOnePage);
  Show(text, 1, {Stop()});
  EXPECT_TRUE(ScreenMatchesPicture("dialogs/pictures/help_one_page.txt"));
}

TEST_F(HelpViewer, TextOfOnlyTheEndMark) {
  const std::vector<uint8_t> text = {0x00, 0x00};
  // With no page to turn to, both paging keys must leave the empty viewer as it is.
  Show(text, 1, {Key(engine::KEY_PGDN), Key(engine::KEY_PGUP), Stop()});
  EXPECT_TRUE(ScreenMatchesPicture("dialogs/pictures/help_end_mark_only.txt"));
}

TEST_F(HelpViewer, EscapeLeavesScreenCursorAndOriginAsTheyWere) {
  const auto before = TakeSnapshot();
  const auto text = HelpTextOf(kThreePages);
  Show(text, 1, {Key(engine::KEY_PGDN), Key('x'), Key(engine::KEY_ESC)});
  // No step left over means that the viewer took the Escape and returned by itself.
  EXPECT_EQ(pc_.StepsLeft(), 0u);
  const auto after = TakeSnapshot();
  EXPECT_EQ(after, before) << DescribeDifference(before, after);
  // The memory the viewer took while it was open must have been given back on leaving.
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
}

struct PagingCase {
  const char* name;
  uint8_t first_page;
  std::vector<engine::KeyCode> keys;
  const char* header;      // "Pag    de" with the numbers, columns 65-76
  const char* first_line;  // row 2 from column 2
};

TEST_F(HelpViewer, PagesTurnWithinTheText) {
  // The seven spaces after "tercera" check that the rest of "segunda página" was wiped. A first
  // page of 9 in a text of three opens on page 3.
  const PagingCase cases[] = {
      {"page 1", 1, {}, "Pag 1  de 3", "primera página"},
      {"PgDn", 1, {engine::KEY_PGDN}, "Pag 2  de 3", "segunda página"},
      {"PgDn to the last",
       1,
       {engine::KEY_PGDN, engine::KEY_PGDN},
       "Pag 3  de 3",
       "tercera       "},
      {"PgDn past the last",
       1,
       {engine::KEY_PGDN, engine::KEY_PGDN, engine::KEY_PGDN},
       "Pag 3  de 3",
       "tercera"},
      {"PgUp on page 1", 1, {engine::KEY_PGUP}, "Pag 1  de 3", "primera página"},
      {"PgDn, PgUp", 1, {engine::KEY_PGDN, engine::KEY_PGUP}, "Pag 1  de 3", "primera página"},
      {"other keys do nothing",
       2,
       {engine::KEY_DOWN, 'a', engine::KEY_ENTER},
       "Pag 2  de 3",
       "segunda página"},
      {"first page beyond the last", 9, {}, "Pag 3  de 3", "tercera"},
  };
  const auto text = HelpTextOf(kThreePages);
  for (const PagingCase& c : cases) {
    // Gives each case a new machine and caller's screen, so nothing shown by the previous case can
    // satisfy this one.
    SetUp();
    std::vector<Step> steps;
    for (const engine::KeyCode k : c.keys) steps.push_back(Key(k));
    steps.push_back(Stop());
    Show(text, c.first_page, steps);
    EXPECT_EQ(Header(), std::string(c.header) + std::string(12 - std::string(c.header).size(), ' '))
        << c.name;
    const std::string first(c.first_line);
    // Counted in CP850 because the accented letters take two bytes in UTF-8: "primera página" is
    // 15 bytes but 14 cells.
    const int cells = static_cast<int>(pc::cp850::FromUtf8(first).value().size());
    EXPECT_EQ(CellText(2, 2, cells), first) << c.name;
  }
}

// A timer tick marks a cell of the page area while the viewer waits; a redraw would clear it.
void MarkThePageArea() { screen::FillRun(60, 20, 'Z', {0x0A, 0x0F}, 0, 1); }

TEST_F(HelpViewer, KeysThatLeaveThePageAsItIsDoNotRedrawIt) {
  // The tick callback puts a Z in the page area once the viewer is already waiting, so the mark is
  // there before the key arrives.
  engine::SetTickCallback(MarkThePageArea);
  engine::InstallTickHook();
  const auto text = HelpTextOf(kThreePages);
  struct Case {
    const char* name;
    uint8_t first_page;
    engine::KeyCode key;
    bool redrawn;
  };
  const Case cases[] = {
      {"PgUp on page 1", 1, engine::KEY_PGUP, false},
      {"PgDn on the last page", 3, engine::KEY_PGDN, false},
      {"another key", 2, 'a', false},
      {"PgDn to another page", 2, engine::KEY_PGDN, true},
  };
  for (const Case& c : cases) {
    // The order matters: the tick draws the mark, then the key either leaves it alone or redraws
    // the page over it. Each case opens the viewer anew and marks it again.
    Show(text, c.first_page, {Tick(), Key(c.key), Stop()});
    EXPECT_EQ(CellText(60, 20, 1), c.redrawn ? " " : "Z") << c.name;
  }
  // Takes the hook out again, so the marking ends with this test.
  engine::RemoveTickHook();
}

TEST_F(HelpViewer, APageThatNoRecordCarriesLeavesThePageShown) {
  // PgDn from page 1 asks for number 2, which no record has. The header's total is the number of
  // records, 2, and not the highest page number, 3.
  const auto text = HelpTextOf({{1, {"uno"}}, {3, {"tres"}}});
  Show(text, 1, {Key(engine::KEY_PGDN), Stop()});
  EXPECT_EQ(Header(), "Pag 1  de 2 ");
  EXPECT_EQ(CellText(2, 2, 4), "uno ");
}

TEST_F(HelpViewer, ALongerPageIsClearedAwayByTheNext) {
  const auto text = HelpTextOf(kThreePages);
  Show(text, 2, {Key(engine::KEY_PGDN), Stop()});
  EXPECT_EQ(CellText(2, 3, 14), std::string(14, ' ')) << "the second line of page 2 is gone";
  // The attribute shows that the cell was really cleared; a space printed over the old text would
  // keep the text colour.
  EXPECT_EQ(pc::sim::AttributeAt(2, 3), 0x00);
}

// A text that ends without its end mark stops at its last byte; pages overflowing the area run on
// in video memory and nowhere else.
TEST_F(HelpViewer, MalformedTextsAreReadNoFurtherThanTheirEnd) {
  // Page 1 is "ab" with no line end, followed by the header of page 2. The 3000 bytes added below
  // all belong to page 2, and no end mark follows them.
  std::vector<uint8_t> text = {0x00, 0x01, 'a', 'b', 0x00, 0x02};
  text.resize(text.size() + 3000, 'x');
  for (size_t i = 6; i < text.size(); i += 7) text[i] = 0x01;  // more lines than the area holds
  const auto before = TakeSnapshot();
  // Opens on the overlong page first, then turns back to page 1 and closes, so both the overflow
  // and the restore are exercised.
  Show(text, 2, {Key(engine::KEY_PGUP), Key(engine::KEY_ESC)});
  auto after = TakeSnapshot();
  // The rows past the screen land in the page's unseen tail, which no restore covers.
  after.page.resize(4000);
  // A visible page is 80 * 25 cells of two bytes, 4000 in all. Both snapshots are cut to that
  // length so that they can be compared.
  auto visible = before;
  visible.page.resize(4000);
  EXPECT_EQ(after, visible) << DescribeDifference(visible, after);
}

}  // namespace
