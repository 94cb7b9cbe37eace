#pragma once
// The title picture of PERSCOP.1X2 drawn from a text: up to 23 lines of up to 78 characters (the
// cells the program shows), in one attribute, each line centred (or from the left edge) and the
// block of lines centred between the top and the bottom of what is shown.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/formats/personal_screen_file.h"

namespace comb1x2 {

inline constexpr uint8_t kTitleAttribute = 0x1F;  // bright white on blue

struct TitleLayout {
  uint8_t attribute = kTitleAttribute;
  bool left = false;
};

struct TitlePicture {
  std::array<uint8_t, app::kPictureBytes> picture{};
  std::string refusal;  // empty when drawn: "línea 3, columna 5: ..."
};
// Trailing blanks of a line and empty lines at the end of the text do not count.
TitlePicture DrawTitle(std::string_view utf8, const TitleLayout& layout);

// Every cell a blank: the program then shows no picture, only the status-line text.
std::array<uint8_t, app::kPictureBytes> BlankPicture(uint8_t attribute);

struct StatusText {
  std::array<uint8_t, app::kStatusTextBytes> bytes{};  // NUL-ended
  std::string refusal;
};
// At most 78 characters: the row has room for that many from column 2.
StatusText ToStatusText(std::string_view utf8);

}  // namespace comb1x2
