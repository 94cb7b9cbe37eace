/*
 * Shows a help text page by page over the whole screen. ShowHelp saves the screen, draws the fixed
 * frame once, then alternates between finding the requested page and waiting for a key that
 * changes the request. Nothing is indexed: counting and finding both walk the records from the
 * start through RecordAt, which hands back where the next one begins. Drawing a page moves the
 * origin into the text area and returns it to 0, 0, which the header figures rely on.
 */
#include "dialogs/help_viewer.h"

#include <array>
#include <optional>

#include "dos/keyboard_wait.h"
#include "dos/strings.h"
#include "engine/events.h"
#include "pc/text/text.h"
#include "screen/lines.h"
#include "screen/saved_areas.h"
#include "screen/text_output.h"
#include "screen/video.h"

namespace dialogs {
namespace {

constexpr auto kBottomBar = "       AYUDA "_cp850;
constexpr auto kNextPageKey = " Avance Pág. "_cp850;
constexpr auto kPreviousPageKey = " Pág.Atrás "_cp850;
constexpr auto kEscapeKey = " ESCAPE: Salir "_cp850;
constexpr auto kPageHeader = "Pag    de"_cp850;

constexpr screen::AttributePair kFrame{0x0A, 0x07};
constexpr screen::AttributePair kBar{0x2E, 0x70};
constexpr screen::AttributePair kTitlePatch{0x4F, 0x70};
constexpr screen::AttributePair kKeyLegend{0x4E, 0x70};
constexpr screen::AttributePair kPageText{0x0A, 0x0F};
constexpr screen::AttributePair kPageArea{0x00, 0x0F};

constexpr uint8_t kHeaderRow = 1;
constexpr uint8_t kPageShownColumn = 69;
constexpr uint8_t kPageCountColumn = 75;
constexpr uint8_t kAreaColumn = 2;
constexpr uint8_t kAreaRow = 2;
constexpr uint8_t kAreaWidth = 76;
constexpr uint8_t kAreaHeight = 21;

// One page record found in the text.
struct HelpPage {
  uint8_t number;
  std::span<const uint8_t> characters;
};

// The record that starts at `at` (its separator), or nothing at the end mark or the text's end.
std::optional<HelpPage> RecordAt(HelpText text, size_t at, size_t& next) {
  while (at < text.size() && text[at] != kHelpSeparator) ++at;  // bytes before a separator
  // A second separator in the number's place is the end mark, so a page can't be numbered 0. A
  // separator as the very last byte ends the text too.
  if (at + 1 >= text.size() || text[at + 1] == kHelpSeparator) return std::nullopt;
  size_t end = at + 2;
  while (end < text.size() && text[end] != kHelpSeparator) ++end;
  // Points at the separator that ended this page, which is also the start of the next record. In
  // 00 01 41 01 42 00 00 the first record is page 1 with the characters 41 01 42 and next is 5;
  // from 5 the end mark is found.
  next = end;
  return HelpPage{text[at + 1], text.subspan(at + 2, end - (at + 2))};
}

// The count is also the highest number TurnPage moves to, so pages need the numbers 1 to count to
// be reachable.
int CountPages(HelpText text) {
  int count = 0;
  for (size_t at = 0, next = 0; RecordAt(text, at, next); at = next) ++count;
  return count;
}

// With a duplicate number the first record wins.
std::optional<HelpPage> FindPage(HelpText text, int number) {
  size_t next = 0;
  for (size_t at = 0; auto page = RecordAt(text, at, next); at = next)
    if (page->number == number) return page;
  return std::nullopt;
}

void PrintFigure(int value, uint8_t column, uint8_t field) {
  std::array<uint8_t, 16> digits{};
  dos::NumberToText(static_cast<uint32_t>(value), 0, digits);
  screen::PrintText(column, kHeaderRow, digits.data(), kPageText, 0, field);
}

void DrawViewer(int pages) {
  screen::DrawFrame(0, 0, screen::kFrameDouble, screen::kColumns, screen::kRows, kFrame, 0);
  screen::PrintText(1, 24, kBottomBar.data(), kBar, 0, 78);
  // Follows the bar text because it recolours columns 4 to 18 of that same row, around the title.
  screen::PaintRect(4, 24, 15, 1, kTitlePatch, 0);
  screen::PrintText(38, 23, kNextPageKey.data(), kKeyLegend, 0);
  screen::PrintText(52, 23, kPreviousPageKey.data(), kKeyLegend, 0);
  screen::PrintText(64, 23, kEscapeKey.data(), kKeyLegend, 0);
  screen::PrintText(65, kHeaderRow, kPageHeader.data(), kPageText, 0);
  PrintFigure(pages, kPageCountColumn, 0);
}

// The page's characters as they come: the texts are written to fit the area, nothing is clipped
// (a run past the area still stays in video memory: positions are bytes, as they always were).
void DrawPage(const HelpPage& page) {
  // From here column and row count from the text area's corner, so 0, 0 is screen column 2, row 2.
  screen::SetOrigin(kAreaColumn, kAreaRow);
  screen::ClearRect(0, 0, kAreaWidth, kAreaHeight, kPageArea, 0);
  uint8_t column = 0;
  uint8_t row = 0;
  for (const uint8_t c : page.characters) {
    if (c == kHelpNewLine) {
      column = 0;
      ++row;
    } else {
      screen::FillRun(column++, row, c, kPageText, 0, 1);
    }
  }
  // The page figure's position is given in whole-screen coordinates, so the origin goes back
  // first.
  screen::SetOrigin(0, 0);
  PrintFigure(page.number, kPageShownColumn, 2);
}

// Waits for PgUp, PgDn or ESC; other keys are ignored. False on ESC.
bool TurnPage(int& requested, int pages) {
  for (;;) {
    switch (dos::WaitKey()) {
      case engine::KEY_PGUP:
        if (requested > 1) --requested;
        return true;
      case engine::KEY_PGDN:
        // Page numbers are single bytes, hence the stop at 255 however many records there are.
        if (requested < pages && requested < 255) ++requested;
        return true;
      case engine::KEY_ESC: return false;
      default: break;
    }
  }
}

}  // namespace

void ShowHelp(HelpText text, uint8_t first_page) {
  const uint16_t caller_origin = screen::OriginWord();
  const screen::SavedCursor caller_cursor = screen::ReadCursor();
  const screen::ScreenHandle saved = screen::SaveScreen(0);
  // Without a saved copy the screen could not be put back, so the viewer gives up before drawing.
  if (saved == 0) {
    screen::RestoreCursor(caller_cursor);
    screen::SetOriginWord(caller_origin);
    return;
  }
  screen::SetOrigin(0, 0);
  screen::HideCursor();
  const int pages = CountPages(text);
  DrawViewer(pages);
  // Asking for page 9 of 5 gives 5. A text without records gives 0, which no page matches: the
  // frame stays empty until ESC.
  int requested = first_page > pages ? pages : first_page;
  int shown = 0;
  do {
    const std::optional<HelpPage> page = FindPage(text, requested);
    // A key that leaves the page unchanged, such as PgUp on page 1, causes no redraw; a number not
    // found leaves the previous page standing.
    if (page && page->number != shown) {
      DrawPage(*page);
      shown = page->number;
    }
  } while (TurnPage(requested, pages));
  screen::RestoreScreen(saved);
  screen::RestoreCursor(caller_cursor);
  screen::SetOriginWord(caller_origin);
}

}  // namespace dialogs
