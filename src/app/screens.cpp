/*
 * Draws the main screen and its bottom row, and holds the key legend and the help text for other
 * modules. The status text and the legend are shared state that lasts between calls.
 * SetPersonalStatusText only stores its text, so it must run before DrawStatusLine for the text to
 * appear; without one the title is shown. ResetScreens restores both to their starting values.
 */
#include "app/screens.h"

#include <algorithm>
#include <array>

#include "app/matchday_record.h"
#include "pc/text/text.h"
#include "screen/lines.h"
#include "screen/match_panel.h"
#include "screen/text_output.h"

namespace app {
namespace {

// Printed from column 1, the 53 characters end at column 53, short of the company's name at 64.
constexpr auto kTitle = " Escrutinio de 1x2                                   "_cp850;
static_assert(kTitle.size() == 53);
constexpr auto kCompany = "Informática Z"_cp850;
constexpr uint8_t kStatusRow = 24;
constexpr uint8_t kMatchPanelColumn = 2;
constexpr uint8_t kMatchPanelWidth = 41;

// The status-line text with room for a terminating 0: a text of 80 bytes without one shows its
// first 78, as many as the row holds from column 2.
constexpr size_t kStatusTextShown = 78;
std::array<uint8_t, 81> status_text{};

constexpr auto kLegend1 = " "_cp850;
constexpr auto kLegend2 = " F10 : ESCRUTAR "_cp850;
constexpr auto kLegend3 = "-----------------"_cp850;
constexpr auto kLegend4 = " F1  : Mas Ayuda "_cp850;
constexpr auto kLegend5 = " ESC : Salir "_cp850;
constexpr screen::ListBoxLine kLegendLines[] = {
    {0, 1, kLegend1.data()}, {0, 1, kLegend2.data()}, {0, 1, kLegend3.data()},
    {0, 1, kLegend4.data()}, {0, 1, kLegend5.data()},
};

screen::ListBoxDescriptor LegendAtStart() {
  screen::ListBoxDescriptor d;
  d.current_item = 0;
  // The sizes follow the texts by hand: the longest line has 17 characters, and two frame columns
  // make 19; five lines and two frame rows make the height of 7. A longer or additional line needs
  // them changed.
  d.width = 19;
  d.height = 7;
  d.frame_style = 'S';
  d.frame_attribute = 0x1A;
  d.text_attribute = 0x1A;
  d.highlight_attribute = 0x1A;
  d.page = 0;
  d.state = 'D';
  d.lines = kLegendLines;
  return d;
}
// Not constant: KeyLegend hands out a reference, so a caller's changes stay until ResetScreens.
screen::ListBoxDescriptor legend = LegendAtStart();

// The help text: one page, each line ended by 0x01, the end mark 0x00 0x00.
constexpr auto kHelp =
    "\x00\x01"
    "  ESCRUTINIO DE LA JUGADA DE LA PEÑA\x01"
    "  ===================================\x01"
    "\x01"
    "  Introduciendo la columna ganadora (incluso una simulada), usted podrá \x01"
    "  conocer los aciertos de la jugada (combinación de columnas) de la peña \x01"
    "  de la que forma parte la participación en disquete. \x01"
    "\x01"
    "  Podrá realizar tantos escrutinios como desee. \x01"
    "\x01"
    "  Podrá ejecutar el escrutinio tanto desde el disquete, como desde su  \x01"
    "  disco duro, siempre que copie todos los ficheros de este disquete a  \x01"
    "  su disco duro. \x01"
    "\x01"
    "                            ¡ SUERTE !  \x01"
    "\x00\x00"_cp850;

}  // namespace

void SetPersonalStatusText(std::span<const uint8_t, 80> text) {
  // Clearing first removes the tail of a longer earlier text and leaves the terminating 0 after
  // the new one.
  status_text.fill(0);
  const auto end = std::find(text.begin(), text.end(), uint8_t{0});
  // With no 0 in the text the search stops at its end, giving 80, which is cut to 78. A first byte
  // of 0 gives length 0, and DrawStatusLine then shows the title.
  const size_t length = std::min<size_t>(static_cast<size_t>(end - text.begin()), kStatusTextShown);
  std::copy_n(text.begin(), length, status_text.begin());
}

void DrawStatusLine(const uint8_t* title, uint8_t title_attribute, uint8_t company_attribute) {
  // The columns below count from the screen's corner. The origin is left at 0, 0 and not put back.
  screen::SetOrigin(0, 0);
  screen::FillRun(1, kStatusRow, ' ', {0x4E, 0x70}, 0, 78);
  if (status_text[0] == 0)
    screen::PrintText(1, kStatusRow, title, {title_attribute, 0x70}, 0);
  else
    screen::PrintText(2, kStatusRow, status_text.data(), {title_attribute, 0x70}, 0);
  // Printed last, so the name keeps columns 64 to 76 even against a long personal text, whose 63rd
  // character falls on column 64.
  screen::PrintText(64, kStatusRow, kCompany.data(), {company_attribute, 0x70}, 0);
}

void DrawMainScreen() {
  screen::SetOrigin(0, 0);
  screen::DrawFrame(0, 0, 'D', screen::kColumns, screen::kRows, {0x1E, 0x0F}, 0);
  // Comes after the frame, whose bottom edge lies on the same row: the status line replaces it
  // between the corners.
  DrawStatusLine(kTitle.data(), 0x4E, 0x2F);
  const MatchdayRecord& record = Matchday();
  // The panel's sign columns are covered by the grid's first redraw: hand it blank ones.
  const std::array<screen::PackedColumn, screen::kSignColumns> no_columns{};
  screen::DrawMatchPanel(kMatchPanelColumn, record.matchday, record.season, record.club_names,
                         no_columns, kMatchPanelWidth);
}

screen::ListBoxDescriptor& KeyLegend() { return legend; }
// The text starts with a 0 byte and has its own end mark, so it is passed with its length and not
// as a zero-ended string.
std::span<const uint8_t> HelpText() { return kHelp.span(); }

void ResetScreens() {
  status_text.fill(0);
  legend = LegendAtStart();
}

}  // namespace app
