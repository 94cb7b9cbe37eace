// Keys that reach the PC together (a paste, a bundle from ssh or tmux, a fast typist): the grid
// takes them one by one, a question only the keys typed while it waits, the last of them
// answering, and the count still sees an ESC typed while it runs.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/column_grid.h"
#include "app/matchday_record.h"
#include "engine/events.h"
#include "pc/bios_keys.h"
#include "pc/held_keys.h"
#include "support/program_scenario.h"
#include "support/screen_picture.h"

namespace {

using namespace engine;
using namespace pc::sim;
using testing_support::CellText;

bool ScreenShows(const std::string& text) {
  for (int r = 0; r < 25; ++r)
    if (CellText(0, r, 80).find(text) != std::string::npos) return true;
  return false;
}

std::vector<uint16_t> KeysOf(const std::string& text) {
  std::vector<uint16_t> keys;
  for (const char c : text) keys.push_back(static_cast<uint8_t>(c));
  return keys;
}

// The grid's signs as typed: '1', 'X', '2', or '.' for a match left blank.
std::string SignsOf(const std::array<uint8_t, 16>& winning) {
  std::string signs;
  for (int match = 0; match < 15; ++match) {
    switch (winning[match]) {
      case app::kSignOne: signs += '1'; break;
      case app::kSignX: signs += 'X'; break;
      case app::kSignTwo: signs += '2'; break;
      default: signs += '.'; break;
    }
  }
  return signs;
}

constexpr char kColumn[] = "1X21X21X21X21X2";
constexpr char kTwos[] = "222222222222222";
const std::string kBlank(15, '.');

void Typed(SimulatedPc& pc, const std::string& signs) {
  for (const uint16_t k : KeysOf(signs)) pc.Add(Key(k));
}

// ESC arrives on its own while the count runs: at its first open of a column file (the seventh
// open of the scrutiny, after the test's six).
void EscapeDuringTheCount(SimulatedPc& pc) {
  pc.Add(pc.Do([&pc] {
    pc.OnDosCall([opens = 0](uint8_t function) mutable {
      const uint16_t escape[] = {KeyWordOf(KEY_ESC)};
      if (function == 0x3D && ++opens == 7) pc::keyboard::Arrive(escape);
    });
  }));
}

class KeysArrivingTogetherTest : public testing_support::ProgramScenario {
 protected:
  std::vector<uint8_t> PersonalScreen() {
    std::vector<uint8_t> bytes(4080, 0);
    for (size_t i = 0; i < 4000; i += 2) {
      bytes[i] = 'P';
      bytes[i + 1] = 0x1F;
    }
    return bytes;
  }
};

TEST_F(KeysArrivingTogetherTest, TheGridTakesThemAllAQuestionOnlyThoseTypedWhileItWaits) {
  struct Case {
    const char* name;
    bool personal_screen;
    std::function<void(SimulatedPc&)> script;
    std::optional<uint8_t> exit;  // nothing: the script stops the program on the main screen
    std::string grid;             // the signs in the grid at the end, or saved when it ends
    uint16_t cursor;              // where the grid's cursor is when the script stops it
  };
  const Case cases[] = {
      {"F10 and n together: the question waits, a later n ends", false,
       [](SimulatedPc& pc) {
         Typed(pc, kColumn);
         pc.Add(Arrive({KEY_F10, 'n'}));
         pc.Add(pc.Do([] {
           EXPECT_TRUE(ScreenShows(" ¿ OTRO ESCRUTINIO ? ")) << ScreenPicture();
           EXPECT_TRUE(ScreenShows("PREMIOS")) << ScreenPicture();
         }));
         pc.Add(Key('n'));
       },
       0, kColumn, 0},
      {"ns together at the question to leave: s answers", false,
       [](SimulatedPc& pc) {
         Typed(pc, "1");
         pc.Add(Key(KEY_F10));
         pc.Add(pc.Do([] { EXPECT_TRUE(ScreenShows(" ¿ SALIR ? ")) << ScreenPicture(); }));
         pc.Add(Arrive(KeysOf("ns")));
       },
       0, "1" + std::string(14, '.'), 0},
      {"fifteen signs together close the personal screen and type nothing", true,
       [](SimulatedPc& pc) {
         pc.Add(Arrive(KeysOf(kColumn)));
         pc.Add(Stop());
       },
       std::nullopt, kBlank, 0},
      {"fifteen signs together on the grid: all typed", false,
       [](SimulatedPc& pc) {
         pc.Add(Arrive(KeysOf(kColumn)));
         pc.Add(Stop());
       },
       std::nullopt, kColumn, 0},
      {"a paste read in two parts: all fifteen, in order", false,
       [](SimulatedPc& pc) {
         pc.Add(Arrive(KeysOf("1X21X2")));
         pc.Add(Arrive(KeysOf("1X21X21X2")));
         pc.Add(Stop());
       },
       std::nullopt, kColumn, 0},
      {"three Down keys together: three matches down", false,
       [](SimulatedPc& pc) {
         pc.Add(Arrive({KEY_DOWN, KEY_DOWN, KEY_DOWN}));
         pc.Add(Stop());
       },
       std::nullopt, kBlank, 3},
      {"F10 and 1X together, then ESC during the count: it stops, 1X never typed", false,
       [](SimulatedPc& pc) {
         Typed(pc, kTwos);
         EscapeDuringTheCount(pc);
         pc.Add(Arrive({KEY_F10, '1', 'X'}));
         pc.Add(pc.Do([] {
           EXPECT_TRUE(ScreenShows("ERROR: NO SE PUDO REALIZADR EL ESCRUTINIO."))
               << ScreenPicture();
         }));
         pc.Add(Key(KEY_ENTER));
       },
       0, kTwos, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAfresh();
    WriteMismatchTable();
    WriteSampleCombination();
    if (c.personal_screen) WriteFile("PERSCOP.1X2", PersonalScreen());
    c.script(pc_);
    EXPECT_EQ(RunProgram(), c.exit);
    EXPECT_EQ(pc_.StepsLeft(), 0u);
    if (c.exit) {
      const auto saved = ReadSavedMatchday();
      ASSERT_TRUE(saved) << "the matchday is saved when the program ends";
      EXPECT_EQ(SignsOf(saved->winning), c.grid);
    } else {
      EXPECT_EQ(SignsOf(app::Matchday().winning), c.grid);
      EXPECT_EQ(app::GridCursor(), c.cursor);
    }
    EXPECT_EQ(pc::keyboard::HeldKeys(), 0u);
  }
}

}  // namespace
