#include "scrutiny/busy_spinner.h"

#include <array>
#include <atomic>

#include "pc/interrupts.h"
#include "pc/memory.h"
#include "screen/lines.h"

namespace scrutiny {
namespace {

constexpr uint8_t kDialWidth = 9;
constexpr uint8_t kDialHeight = 5;
constexpr uint8_t kCentreDot = 0xFA;
constexpr uint8_t kSteps = 8;

// clang-format off
// The hands by step: the cell inside the dial's box and the two characters written into it and
// the cell to its right.
struct Hand {
  uint8_t column;
  uint8_t row;
  uint8_t first;
  uint8_t second;
};
constexpr std::array<Hand, kSteps> kHands = {{
    {4, 1, 0xB3, ' '},
    {5, 1, '/',  ' '},
    {5, 2, 0xC4, 0xC4},
    {5, 3, '\\', ' '},
    {4, 3, 0xB3, ' '},
    {3, 3, '/',  ' '},
    {2, 2, 0xC4, 0xC4},
    {3, 1, '\\', ' '},
}};
// clang-format on

// What the tick needs, all worked out before the dial is armed. Invariant: the records are
// written only with interrupts masked, so the tick never sees them half built.
struct HandRecord {
  pc::FarPtr erase;  // the previous step's cell
  pc::FarPtr draw;
  uint8_t first;
  uint8_t second;
};
struct Spinner {
  std::array<HandRecord, kSteps> hands{};
  uint8_t step = 0;
};

Spinner spinner;
std::atomic<bool> active{false};

// Only the character bytes are written: the attributes stay those of the box.
void PutCharacters(pc::FarPtr cell, uint8_t first, uint8_t second) {
  pc::PokeByte(cell, first);
  pc::PokeByte(pc::Advance(cell, 2), second);
}

}  // namespace

void StartSpinner(uint8_t column, uint8_t row, screen::AttributePair attributes, uint8_t page) {
  screen::DrawFrame(column, row, screen::kFrameSingle, kDialWidth, kDialHeight, attributes, page);
  screen::FillRun(static_cast<uint8_t>(column + 4), static_cast<uint8_t>(row + 2), kCentreDot,
                  attributes, page, 1);
  const screen::ScreenOrigin origin = screen::Origin();
  auto cell_of = [&](const Hand& h) {
    return screen::CellAddress(static_cast<uint8_t>(origin.column + column + h.column),
                               static_cast<uint8_t>(origin.row + row + h.row), 0);
  };
  pc::InterruptsMasked masked;
  for (uint8_t s = 0; s < kSteps; ++s) {
    const Hand& hand = kHands[s];
    spinner.hands[s] = {cell_of(kHands[(s + kSteps - 1) % kSteps]), cell_of(hand), hand.first,
                        hand.second};
  }
  spinner.step = 0;
  active.store(true, std::memory_order_release);
}

void StopSpinner() { active.store(false, std::memory_order_release); }

bool SpinnerActive() { return active.load(std::memory_order_acquire); }

void SpinnerTick() {
  if (!active.load(std::memory_order_acquire)) return;
  const HandRecord& hand = spinner.hands[spinner.step];
  PutCharacters(hand.erase, ' ', ' ');
  PutCharacters(hand.draw, hand.first, hand.second);
  spinner.step = static_cast<uint8_t>((spinner.step + 1) % kSteps);
}

void TickCallback() { SpinnerTick(); }

void ResetSpinner() {
  pc::InterruptsMasked masked;
  active.store(false);
  spinner = Spinner{};
}

}  // namespace scrutiny
