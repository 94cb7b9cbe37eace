// The simulated PC's scripts and the host's terminal decoder type the same BIOS key words.
#include "pc/bios_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/events.h"
#include "pc/host/key_decoder.h"
#include "pc/sim/simulated_pc.h"
#include "pc/text/cp850.h"

namespace {

uint16_t HostWord(std::string_view terminal_bytes) {
  const pc::host::DecodedKey d = pc::host::DecodeKey(terminal_bytes, false);
  EXPECT_EQ(d.verdict, pc::host::Verdict::kKey);
  EXPECT_EQ(d.length, terminal_bytes.size());
  return d.word;
}

// clang-format off
// Every key code of the engine, with the bytes a terminal (xterm) sends for that key.
struct NamedKey {
  const char* name;
  engine::KeyCode code;
  std::string_view terminal;
};
constexpr NamedKey kEngineKeys[] = {
  {"KEY_ENTER",   engine::KEY_ENTER,   "\r"},
  {"KEY_ESC",     engine::KEY_ESC,     "\x1b"},
  {"KEY_TAB",     engine::KEY_TAB,     "\t"},
  {"KEY_F1",      engine::KEY_F1,      "\x1bOP"},
  {"KEY_F10",     engine::KEY_F10,     "\x1b[21~"},
  {"KEY_HOME",    engine::KEY_HOME,    "\x1b[H"},
  {"KEY_UP",      engine::KEY_UP,      "\x1b[A"},
  {"KEY_PGUP",    engine::KEY_PGUP,    "\x1b[5~"},
  {"KEY_LEFT",    engine::KEY_LEFT,    "\x1b[D"},
  {"KEY_RIGHT",   engine::KEY_RIGHT,   "\x1b[C"},
  {"KEY_END",     engine::KEY_END,     "\x1b[F"},
  {"KEY_DOWN",    engine::KEY_DOWN,    "\x1b[B"},
  {"KEY_PGDN",    engine::KEY_PGDN,    "\x1b[6~"},
  {"KEY_ALT_D",   engine::KEY_ALT_D,   "\x1b" "d"},
  {"KEY_ALT_F8",  engine::KEY_ALT_F8,  "\x1b[19;3~"},
  {"KEY_ALT_F9",  engine::KEY_ALT_F9,  "\x1b[20;3~"},
  {"KEY_ALT_F10", engine::KEY_ALT_F10, "\x1b[21;3~"},
};
// clang-format on

TEST(BiosKeys, EveryEngineKeyIsScriptedWithTheWordTheHostGivesForIt) {
  for (const NamedKey& key : kEngineKeys) {
    EXPECT_EQ(pc::sim::KeyWordOf(key.code), HostWord(key.terminal)) << key.name;
    EXPECT_EQ(engine::KeyCodeOf(pc::sim::KeyWordOf(key.code)), key.code) << key.name;
  }
}

// A character as a script names it is the byte the program reads; the host receives it as that
// byte (ASCII and control characters) or as its UTF-8 form (CP850 beyond ASCII).
TEST(BiosKeys, EveryCharacterIsScriptedWithTheWordTheHostGivesForIt) {
  for (int c = 0; c < 256; ++c) {
    const std::string byte(1, static_cast<char>(c));
    const std::string terminal = c < 0x80 ? byte : pc::cp850::ToUtf8(byte);
    char name[8];
    std::snprintf(name, sizeof name, "0x%02X", c);
    EXPECT_EQ(pc::sim::KeyWordOf(static_cast<uint16_t>(c)), HostWord(terminal)) << name;
  }
}

TEST(BiosKeys, APrintableKeyCarriesItsScanCode) {
  EXPECT_EQ(pc::sim::KeyWordOf('1'), 0x0231);
  EXPECT_EQ(pc::sim::KeyWordOf('x'), 0x2D78);
  EXPECT_EQ(pc::sim::KeyWordOf('X'), 0x2D58);
  EXPECT_EQ(pc::sim::KeyWordOf(0xA4), 0x00A4) << "ñ, typed with Alt and the keypad";
}

}  // namespace
