/*
 * Turns the text of a matchday's clubs into one block of fixed-width name fields, the home and
 * away club of each match side by side. The text is cut into numbered content lines, then each
 * name is trimmed, converted to DOS text, measured and copied into its field. The first refusal
 * stops the work and stays in the list, so the names are complete only when the refusal is empty.
 */
#include "comb1x2/club_list.h"

#include <algorithm>
#include <vector>

#include "comb1x2/dos_text.h"
#include "screen/packed_column.h"

namespace comb1x2 {
namespace {

constexpr size_t kNames = 2 * screen::kMatches;

// The text is a view into the caller's string, which must outlive the line.
struct Line {
  size_t number;  // from 1
  std::string_view text;
};

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<Line> ContentLines(std::string_view text) {
  std::vector<Line> lines;
  size_t number = 0;
  while (!text.empty()) {
    // Without a final newline the line ends at the text's size, and the cut below stops there too.
    // Blank and '#' lines are counted though not kept, so a refusal gives the line's number in the
    // original text.
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end));
    ++number;
    if (!line.empty() && line.front() != '#') lines.push_back({number, line});
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

std::string AtLine(size_t number, const std::string& why) {
  return "línea " + std::to_string(number) + ": " + why;
}

// Puts one name into its field; a refusal names the line.
bool PutName(ClubList& list, size_t index, std::string_view utf8, size_t line) {
  const std::string name(Trimmed(utf8));
  if (name.empty()) {
    list.refusal = AtLine(line, index % 2 == 0 ? "falta el equipo de casa" : "falta el equipo de fuera");
    return false;
  }
  const DosText text = ToDosText(name);
  if (!text.refusal.empty()) {
    list.refusal = AtLine(line, text.refusal);
    return false;
  }
  // The length is that of the converted bytes, not of the UTF-8 text, since those go into the
  // field. This check also keeps the copy below from running into the next name.
  if (text.bytes.size() > app::kClubNameBytes) {
    list.refusal = AtLine(line, "«" + name + "» tiene " + std::to_string(text.bytes.size()) +
                                    " caracteres; caben " + std::to_string(app::kClubNameBytes));
    return false;
  }
  std::copy(text.bytes.begin(), text.bytes.end(), list.names.begin() + index * app::kClubNameBytes);
  return true;
}

// "home / away": the line splits at its one " / ", or else at its one '/'.
bool PutPair(ClubList& list, size_t match, const Line& line) {
  size_t split = line.text.find(" / ");
  size_t width = 3;
  // With exactly one " / " a name may itself hold a '/': "A/B / C" gives "A/B" and "C". A line
  // with two " / " fails the second test as well, because it holds two '/'.
  if (split == std::string_view::npos || line.text.find(" / ", split + 1) != std::string_view::npos) {
    split = line.text.find('/');
    width = 1;
    if (split == std::string_view::npos || line.text.find('/', split + 1) != std::string_view::npos) {
      list.refusal = AtLine(line.number, "se espera «casa / fuera»");
      return false;
    }
  }
  return PutName(list, 2 * match, line.text.substr(0, split), line.number) &&
         PutName(list, 2 * match + 1, line.text.substr(split + width), line.number);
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
  const size_t expected = pairs ? screen::kMatches : kNames;
  if (lines.size() > expected) {
    // lines[expected] is the first line too many, so the refusal names that one.
    list.refusal = AtLine(lines[expected].number,
                          pairs ? "sobra: la jornada tiene 15 partidos"
                                : "sobra: son 30 equipos, dos por partido");
    return list;
  }
  if (lines.size() < expected) {
    list.refusal = "faltan equipos: hay " + std::to_string(lines.size()) +
                   (pairs ? " partidos de 15" : " nombres de 30");
    return list;
  }
  for (size_t i = 0; i < lines.size(); ++i)
    if (!(pairs ? PutPair(list, i, lines[i]) : PutName(list, i, lines[i].text, lines[i].number)))
      return list;
  return list;
}

}  // namespace comb1x2
