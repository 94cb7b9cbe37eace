/*
 * Joins the picture and the status text into one block of 4080 bytes, splits them again, and tells
 * whether a picture has anything to show.
 */
#include "app/formats/personal_screen_file.h"

#include <algorithm>

namespace app {

std::array<uint8_t, kPersonalFileBytes> EncodePersonalScreen(const PersonalScreenFile& file) {
  std::array<uint8_t, kPersonalFileBytes> bytes{};
  std::copy(file.picture.begin(), file.picture.end(), bytes.begin());
  std::copy(file.status.begin(), file.status.end(), bytes.begin() + kPictureBytes);
  return bytes;
}

PersonalScreenFile DecodePersonalScreen(std::span<const uint8_t, kPersonalFileBytes> bytes) {
  PersonalScreenFile file;
  std::copy_n(bytes.begin(), kPictureBytes, file.picture.begin());
  std::copy_n(bytes.begin() + kPictureBytes, kStatusTextBytes, file.status.begin());
  return file;
}

bool PictureIsBlank(std::span<const uint8_t, kPictureBytes> picture) {
  // Steps over the attributes: a picture of coloured blanks still counts as blank.
  for (size_t i = 0; i < picture.size(); i += 2)
    if (picture[i] != 0 && picture[i] != ' ') return false;
  return true;
}

}  // namespace app
