/*
 * Draws a UTF-8 text as the character and attribute cells of the title picture, and converts the
 * status line. DrawTitle checks everything before it draws: the number of lines, then the
 * characters and length of each one. The first problem sets the refusal and returns without
 * drawing. Once all the rows fit, they are placed on a blank picture.
 */
#include "comb1x2/text/title_picture.h"

#include <algorithm>
#include <vector>

#include "comb1x2/text/dos_text.h"

namespace comb1x2 {
namespace {

// The refusal in ToStatusText spells out 78 itself, so the two must change together.
constexpr size_t kStatusCharacters = 78;

// Blanks in front are kept, since they are part of the drawing. Empty lines at the end are
// dropped, so they neither count towards the limit nor pull the centring upwards.
std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Writes only the character bytes, leaving the attributes set by BlankPicture. There is no range
// check: the caller must make sure that the row fits.
void PutRow(std::array<uint8_t, app::kPictureBytes>& picture, size_t row, size_t column,
            const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    picture[(row * app::kPictureColumns + column + i) * 2] = static_cast<uint8_t>(bytes[i]);
}

}  // namespace

std::array<uint8_t, app::kPictureBytes> BlankPicture(uint8_t attribute) {
  std::array<uint8_t, app::kPictureBytes> picture{};
  for (size_t i = 0; i < picture.size(); i += 2) {
    picture[i] = ' ';
    picture[i + 1] = attribute;
  }
  return picture;
}

TitlePicture DrawTitle(std::string_view utf8, const TitleLayout& layout) {
  TitlePicture title;
  const std::vector<std::string_view> lines = TextLines(utf8);
  if (lines.size() > app::kShownPictureRows) {
    title.refusal = "línea " + std::to_string(app::kShownPictureRows + 1) +
                    ": el título tiene más de 23 líneas, las que muestra el programa";
    return title;
  }
  std::vector<std::string> rows;
  for (size_t i = 0; i < lines.size(); ++i) {
    DosText text = ToDosText(lines[i]);
    if (text.bad_column != 0) {
      title.refusal = "línea " + std::to_string(i + 1) + ", columna " +
                      std::to_string(text.bad_column) + ": " + text.why;
      return title;
    }
    // The length is measured after the conversion, because an accented letter takes several bytes
    // in UTF-8.
    if (text.bytes.size() > app::kShownPictureColumns) {
      title.refusal = "línea " + std::to_string(i + 1) + ": tiene " +
                      std::to_string(text.bytes.size()) +
                      " caracteres; caben 78, los que muestra el programa";
      return title;
    }
    rows.push_back(std::move(text.bytes));
  }
  title.picture = BlankPicture(layout.attribute);
  // Three lines in 23 rows start at row 10. The checks above keep both subtractions from going
  // below zero, and an odd blank is left at the bottom or on the right.
  const size_t top = (app::kShownPictureRows - rows.size()) / 2;
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t column = layout.left ? 0 : (app::kShownPictureColumns - rows[i].size()) / 2;
    PutRow(title.picture, top + i, column, rows[i]);
  }
  return title;
}

StatusText ToStatusText(std::string_view utf8) {
  StatusText status;
  const DosText text = ToDosText(utf8);
  if (text.bad_column != 0) {
    status.refusal = "--status, columna " + std::to_string(text.bad_column) + ": " + text.why;
    return status;
  }
  // The copy below has no limit of its own, so longer text must be refused first.
  if (text.bytes.size() > kStatusCharacters) {
    status.refusal =
        "--status tiene " + std::to_string(text.bytes.size()) + " caracteres; caben 78";
    return status;
  }
  std::copy(text.bytes.begin(), text.bytes.end(), status.bytes.begin());
  return status;
}

}  // namespace comb1x2
