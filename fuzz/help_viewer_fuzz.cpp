// The help viewer over any help text and any keys: never a read outside the text, never a hang,
// and after ESC the screen, the cursor, the origin and the memory are as they were before.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dialogs/help_viewer.h"
#include "engine/events.h"
#include "fuzz_input.h"
#include "fuzz_machine.h"
#include "pc/dos_memory.h"
#include "pc/memory.h"
#include "pc/sim/simulated_pc.h"
#include "screen/video.h"
#include "support/fresh_program.h"

// Input: the first page (u8), a number of keys (u8, at most kMostKeys), one byte for each key
// (PgUp, PgDn, a key the viewer ignores, or a timer tick), then the help text. ESC follows the
// keys.

namespace {

constexpr size_t kMostKeys = 24;
constexpr size_t kPageBytes = 4000;

void Fail(const char* what) {
  std::fprintf(stderr, "help viewer: %s\n", what);
  std::abort();
}

pc::sim::Step StepOf(uint8_t b) {
  switch (b % 4) {
    case 0: return pc::sim::Key(engine::KEY_PGUP);
    case 1: return pc::sim::Key(engine::KEY_PGDN);
    case 2: return pc::sim::Key('a');
    default: return pc::sim::Tick();
  }
}

// Something on the caller's screen for the viewer to put back.
void DrawCallerScreen() {
  for (uint16_t cell = 0; cell < kPageBytes / 2; ++cell) {
    pc::PokeByte({0xB800, static_cast<uint16_t>(2 * cell)}, static_cast<uint8_t>('A' + cell % 26));
    pc::PokeByte({0xB800, static_cast<uint16_t>(2 * cell + 1)},
                 static_cast<uint8_t>(cell % 127 + 1));
  }
  screen::SetOrigin(7, 3);
}

std::array<uint8_t, kPageBytes> ScreenBytes() {
  std::array<uint8_t, kPageBytes> bytes{};
  pc::CopyFromPc(bytes, {0xB800, 0});
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputBytes in{std::span<const uint8_t>(data, size)};
  const uint8_t first_page = fuzzing::TakeByte(in);
  const std::span<const uint8_t> keys =
      fuzzing::TakeBytes(in, fuzzing::TakeByte(in) % (kMostKeys + 1));
  // The text alone in a block of its own size, so that any read past it is caught.
  const std::vector<uint8_t> text(in.rest.begin(), in.rest.end());

  pc::sim::SimulatedPc machine;
  fuzzing::PowerOnForInput(machine);
  for (const uint8_t b : keys) machine.Add(StepOf(b));
  machine.Add(pc::sim::Key(engine::KEY_ESC));
  DrawCallerScreen();
  const auto screen_before = ScreenBytes();
  const screen::SavedCursor cursor_before = screen::ReadCursor();
  const uint16_t origin_before = screen::OriginWord();
  const uint32_t used_before = pc::dos::ArenaUsedParagraphs();

  pc::sim::Run([&] { dialogs::ShowHelp(text, first_page); });

  if (machine.StepsLeft() != 0) Fail("the viewer closed before ESC");
  if (ScreenBytes() != screen_before) Fail("the screen beneath did not come back");
  const screen::SavedCursor cursor_after = screen::ReadCursor();
  if (cursor_after.shape != cursor_before.shape || cursor_after.column != cursor_before.column ||
      cursor_after.row != cursor_before.row)
    Fail("the cursor did not come back");
  if (screen::OriginWord() != origin_before) Fail("the origin did not come back");
  if (pc::dos::ArenaUsedParagraphs() != used_before) Fail("the saved screen was not given back");
  return 0;
}
