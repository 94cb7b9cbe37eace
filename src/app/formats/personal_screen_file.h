#pragma once
// What PERSCOP.1X2 holds: a 25 x 80 text-screen picture and an 80-byte status-line text. The
// program reads it at start; the organiser's tool writes it. Nothing here touches the PC.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace app {

inline constexpr size_t kPictureRows = 25;
inline constexpr size_t kPictureColumns = 80;
inline constexpr size_t kPictureBytes = kPictureRows * kPictureColumns * 2;  // character, attribute
inline constexpr size_t kStatusTextBytes = 80;
// The file is used only when it holds at least this much; bytes after it are ignored.
inline constexpr size_t kPersonalFileBytes = kPictureBytes + kStatusTextBytes;
// The cells the program shows: picture rows 0-22 and columns 0-77, one cell to the right and one
// row down on the screen.
inline constexpr size_t kShownPictureRows = 23;
inline constexpr size_t kShownPictureColumns = 78;

struct PersonalScreenFile {
  std::array<uint8_t, kPictureBytes> picture{};    // row after row, character then attribute
  std::array<uint8_t, kStatusTextBytes> status{};  // NUL-ended; a first byte 0 means none
};

std::array<uint8_t, kPersonalFileBytes> EncodePersonalScreen(const PersonalScreenFile& file);
PersonalScreenFile DecodePersonalScreen(std::span<const uint8_t, kPersonalFileBytes> bytes);

// A picture whose every character byte is 0 or a blank is not shown; its status text still is.
bool PictureIsBlank(std::span<const uint8_t, kPictureBytes> picture);

}  // namespace app
