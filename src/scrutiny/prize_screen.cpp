#include "scrutiny/prize_screen.h"

#include "pc/text/text.h"
#include "screen/lined_box.h"
#include "screen/lines.h"
#include "screen/text_output.h"
#include "screen/video.h"

namespace scrutiny {
namespace {

constexpr uint8_t kLeft = 54;
constexpr uint8_t kTop = 1;
constexpr uint8_t kWidth = 21;
constexpr uint8_t kHeight = 19;

constexpr screen::AttributePair kFrame{0x0E, 0x0F};
constexpr screen::AttributePair kTitle{0x2F, 0x0F};
constexpr screen::AttributePair kFigures{0x0F, 0x0F};
constexpr screen::AttributePair kBackground{0x11, 0x0F};

constexpr auto kTitleText = "PREMIOS ESCRUTINIO"_cp850;
constexpr auto kZeroLabel = "0"_cp850;
constexpr uint8_t kTopJunction = 0xCB;  // the separator meets the double top edge
constexpr uint8_t kLabelWidth = 2;
constexpr uint8_t kCountWidth = 10;

// The separator between the hits and the counts: one vertical single line down the box.
constexpr auto kSeparator =
    screen::MakeLineTable<1>({screen::LineRecord{8, 0, screen::kLineVS, kHeight}});

}  // namespace

void ShowPrizes(const PrizeCounters& prizes) {
  screen::SetOrigin(kLeft, kTop);
  screen::DrawLinedBox(0, 0, kWidth, kHeight, kFrame, 0, 'D', kSeparator);
  screen::PrintText(1, 0, kTitleText.data(), kTitle, 0);
  screen::FillRun(8, 0, kTopJunction, kFrame, 0, 1);
  for (uint8_t i = 0; i < 15; ++i)
    screen::PrintNumber8(static_cast<uint8_t>(15 - i), 3, static_cast<uint8_t>(2 + i), kFigures,
                         kLabelWidth, screen::kFieldUnjustified, 0);
  // The number printers write no digit for 0, so the last label is a text.
  screen::PrintText(3, 17, kZeroLabel.data(), kFigures, 0);
  screen::SetOrigin(kLeft, kTop + 2);
  for (uint8_t i = 0; i < 16; ++i)
    screen::PrintNumberField(prizes[15 - i], 10, i, kFigures, kCountWidth,
                             screen::kFieldUnjustified, screen::kGroupingDot);
  screen::SetOrigin(0, 0);
}

void ClearPrizes() {
  screen::SetOrigin(0, 0);
  screen::ClearRect(kLeft, kTop, kWidth, kHeight, kBackground, 0);
}

}  // namespace scrutiny
