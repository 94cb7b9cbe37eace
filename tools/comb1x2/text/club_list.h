#pragma once
// The club names of a matchday as the organiser writes them: UTF-8 text, either 15 lines
// "home / away" or 30 lines of one name each (match 1 home, match 1 away, match 2 home ...).
// Blank lines and lines starting with '#' are skipped; blanks around a name are dropped.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/formats/matchday_format.h"

namespace comb1x2 {

struct ClubList {
  std::array<uint8_t, app::kClubNamesBytes> names{};  // the record's 30 fields of 20 bytes
  std::string refusal;                                // empty when taken: "línea 7: ..."
};
ClubList ParseClubList(std::string_view text);

}  // namespace comb1x2
