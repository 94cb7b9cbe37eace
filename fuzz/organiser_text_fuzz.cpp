// The organiser's small texts for the tool, any bytes: the club list of `matchday`, the title
// text and status text of `title`, and the prize list and file of `scrutinize --prizes`. Besides
// never crashing: a club list taken shows back as the names it read, a title taken leaves every
// cell the program does not show blank, and every prize taken is a whole number of cents within
// the largest prize.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "comb1x2/text/club_list.h"
#include "comb1x2/text/dos_text.h"
#include "comb1x2/text/prize_money.h"
#include "comb1x2/text/title_picture.h"
#include "fuzz_input.h"

// Input: which reader (u8), then the text.

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "organiser text: %s\n", what);
  std::abort();
}

void CheckClubs(const std::string& text) {
  const comb1x2::ClubList list = comb1x2::ParseClubList(text);
  if (!list.refusal.empty()) return;
  // Every name written back one a line is read again to the same fields.
  std::string again;
  for (size_t i = 0; i < 2 * screen::kMatches; ++i) {
    const std::string name = comb1x2::FieldText(
        std::span<const uint8_t>(list.names).subspan(i * app::kClubNameBytes, app::kClubNameBytes));
    if (name.empty()) Fail("an empty club name was taken");
    again += name + "\n";
  }
  const comb1x2::ClubList reread = comb1x2::ParseClubList(again);
  // A name that starts with '#' or holds a '/' in the first line reads differently: skip those.
  if (reread.refusal.empty() && reread.names != list.names &&
      again.find('/') == std::string::npos && again.find('#') == std::string::npos)
    Fail("the names did not read back the same");
}

void CheckTitle(const std::string& text) {
  const comb1x2::TitlePicture title = comb1x2::DrawTitle(text, {});
  if (title.refusal.empty()) {
    for (size_t row = 0; row < app::kPictureRows; ++row)
      for (size_t column = 0; column < app::kPictureColumns; ++column) {
        const bool shown = row < app::kShownPictureRows && column < app::kShownPictureColumns;
        const uint8_t c = title.picture[(row * app::kPictureColumns + column) * 2];
        if (!shown && c != ' ') Fail("a cell the program does not show holds a character");
        if (c < 0x20 || c == 0x7F) Fail("a control character in the picture");
      }
  }
  const comb1x2::StatusText status = comb1x2::ToStatusText(text);
  if (status.refusal.empty() && status.bytes[app::kStatusTextBytes - 2] != 0)
    Fail("a status text past 78 characters");
}

void CheckPrizes(const std::string& text, bool file) {
  comb1x2::PrizeList prizes;
  std::string reason;
  const bool taken = file ? comb1x2::ParsePrizeFile(text, prizes, reason)
                          : comb1x2::ParsePrizeList(text, prizes, reason);
  if (!taken) {
    if (reason.empty()) Fail("a refusal without its reason");
    return;
  }
  for (const auto& prize : prizes)
    if (prize && *prize > comb1x2::kLargestPrize) Fail("a prize past the largest");
  const std::optional<comb1x2::Cents> amount = comb1x2::ParseAmount(text);
  if (amount && *amount > comb1x2::kLargestPrize) Fail("an amount past the largest");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputBytes in{std::span<const uint8_t>(data, size)};
  const uint8_t reader = fuzzing::TakeByte(in);
  const std::string text(in.rest.begin(), in.rest.end());
  switch (reader % 4) {
    case 0: CheckClubs(text); break;
    case 1: CheckTitle(text); break;
    case 2: CheckPrizes(text, false); break;
    default: CheckPrizes(text, true); break;
  }
  return 0;
}
