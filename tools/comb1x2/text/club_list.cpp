/*
 * Turns a text list of clubs into the fixed-width name fields of a ClubList. The first content
 * line decides whether lines hold pairs or single names; PutPair splits a pair and leaves both
 * halves to PutName, which converts, checks and stores each one. The first fault sets `refusal`
 * and ends the parse, with the names stored before it still in the list.
 */
#include "comb1x2/text/club_list.h"

#include <algorithm>
#include <vector>

#include "comb1x2/text/dos_text.h"
#include "comb1x2/text/text_lines.h"
#include "screen/packed_column.h"

namespace comb1x2 {
namespace {

constexpr size_t kNames = 2 * screen::kMatches;

using Line = NumberedLine;

std::string AtLine(size_t number, const std::string& why) {
  return "línea " + std::to_string(number) + ": " + why;
}

// Puts one name, a part of the line, into its field; a refusal names the line and, for a
// character, its column in the line.
bool PutName(ClubList& list, size_t index, const Line& line, std::string_view part) {
  const std::string_view trimmed = Trimmed(part);
  const std::string name(trimmed);
  if (name.empty()) {
    list.refusal = AtLine(line.number,
                          index % 2 == 0 ? "falta el equipo de casa" : "falta el equipo de fuera");
    return false;
  }
  const DosText text = ToDosText(name);
  if (text.bad_column != 0) {
    // `trimmed` still points into the line, which the copy in `name` does not, so the pointer
    // difference gives the bytes before the name. They are counted as characters to give a column:
    // indent 2, 10 characters before and bad column 3 make column 15.
    const size_t before =
        CharacterCount(line.text.substr(0, static_cast<size_t>(trimmed.data() - line.text.data())));
    list.refusal = "línea " + std::to_string(line.number) + ", columna " +
                   std::to_string(line.indent + before + text.bad_column) + ": " + text.why;
    return false;
  }
  // The limit applies to the converted bytes, not to those of the input text.
  if (text.bytes.size() > app::kClubNameBytes) {
    list.refusal =
        AtLine(line.number, "«" + name + "» tiene " + std::to_string(text.bytes.size()) +
                                " caracteres; caben " + std::to_string(app::kClubNameBytes));
    return false;
  }
  std::copy(text.bytes.begin(), text.bytes.end(), list.names.begin() + index * app::kClubNameBytes);
  return true;
}

// "home / away": the line splits at its one " / ", or else at its one '/'.
bool PutPair(ClubList& list, size_t match, const Line& line) {
  // Looking for the spaced form first lets a name contain a '/': "A/B / C" gives "A/B" and "C".
  // With two spaced slashes the search for a single '/' fails as well, and the line is refused.
  size_t split = line.text.find(" / ");
  size_t width = 3;
  if (split == std::string_view::npos ||
      line.text.find(" / ", split + 1) != std::string_view::npos) {
    split = line.text.find('/');
    width = 1;
    if (split == std::string_view::npos ||
        line.text.find('/', split + 1) != std::string_view::npos) {
      list.refusal = AtLine(line.number, "se espera «casa / fuera»");
      return false;
    }
  }
  // The away name is tried only if the home name was accepted, so it cannot overwrite that
  // refusal.
  return PutName(list, 2 * match, line, line.text.substr(0, split)) &&
         PutName(list, 2 * match + 1, line, line.text.substr(split + width));
}

}  // namespace

ClubList ParseClubList(std::string_view text) {
  ClubList list;
  const std::vector<Line> lines = ContentLines(text);
  if (lines.empty()) {
    list.refusal = "no hay ningún equipo";
    return list;
  }
  // A first line with a '/' gives the matches in pairs; otherwise every line is one name.
  const bool pairs = lines.front().text.find('/') != std::string_view::npos;
  // The form is not decided again: after a first line with a pair, a later line without '/' is
  // refused.
  const size_t expected = pairs ? screen::kMatches : kNames;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Checked before the line is stored, which keeps PutName's index within the 30 fields.
    if (i == expected) {
      list.refusal = AtLine(lines[i].number, pairs ? "sobra: la jornada tiene 15 partidos"
                                                   : "sobra: son 30 equipos, dos por partido");
      return list;
    }
    if (!(pairs ? PutPair(list, i, lines[i]) : PutName(list, i, lines[i], lines[i].text)))
      return list;
  }
  if (lines.size() < expected)
    list.refusal = (pairs ? "faltan partidos: hay " : "faltan equipos: hay ") +
                   std::to_string(lines.size()) + (pairs ? " de 15" : " de 30");
  return list;
}

}  // namespace comb1x2
