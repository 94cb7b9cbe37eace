/*
 * Checks the conversions between code page 850 bytes, Unicode and UTF-8, partly at compile time
 * through the _cp850 literal, where a wrong byte stops the build, and with control codes treated
 * as the glyphs they draw.
 */
#include "pc/text/cp850.h"

#include <gtest/gtest.h>

#include "pc/text/text.h"

namespace {

TEST(Cp850, EveryByteRoundTripsThroughItsGlyph) {
  // Byte 0 is left out because it draws as a blank, like 0x20, and so would not come back as 0.
  for (int b = 1; b < 256; ++b) {
    // 0x14 and 0x15 draw the same pilcrow and section sign as 0xF4 and 0xF5: text converts to
    // the printable ones.
    if (b == 0x14 || b == 0x15) continue;
    const char32_t glyph = pc::cp850::ToUnicode(static_cast<uint8_t>(b));
    EXPECT_EQ(pc::cp850::FromUnicode(glyph), b) << std::hex << b;
  }
  EXPECT_EQ(pc::cp850::FromUnicode(U'\u00B6'), 0xF4);
}

TEST(Cp850, GlyphsOfTheProgramsCharacters) {
  struct Case {
    uint8_t byte;
    const char* utf8;
  };
  const Case cases[] = {{0x18, "↑"}, {0x19, "↓"}, {0x10, "►"}, {0x7F, "⌂"}, {0xBA, "║"},
                        {0xCE, "╬"}, {0xA4, "ñ"}, {0xE0, "Ó"}, {0xA8, "¿"}, {0x00, " "}};
  for (const Case& c : cases) {
    const std::string one(1, static_cast<char>(c.byte));
    EXPECT_EQ(pc::cp850::ToUtf8(one), c.utf8) << std::hex << int(c.byte);
  }
}

TEST(Cp850, TextsConvertAtCompileTime) {
  constexpr auto kText = " ¿ OTRO ESCRUTINIO ? "_cp850;
  // The count is of bytes in the code page: ¿ takes one here, two in UTF-8.
  static_assert(kText.size() == 21);
  static_assert(kText[1] == 0xA8);
  static_assert(kText.bytes[21] == 0);
  constexpr auto kSesion = "SESIÓN"_cp850;
  static_assert(kSesion[4] == 0xE0);
  constexpr auto kArrows = "\x18↓\a"_cp850;
  static_assert(kArrows[0] == 0x18 && kArrows[1] == 0x19 && kArrows[2] == 0x07);
  EXPECT_EQ(kText.view(), std::string("\x20\xA8 OTRO ESCRUTINIO ? ", 21));
}

TEST(Cp850, FromUtf8RefusesWhatTheCodePageLacks) {
  // The literal is split after \xA4 because a hex escape takes every hex digit that follows, and
  // the a would become part of it.
  EXPECT_EQ(pc::cp850::FromUtf8("Peña"), std::string("Pe\xA4"
                                                     "a"));
  EXPECT_FALSE(pc::cp850::FromUtf8("€"));
  EXPECT_FALSE(pc::cp850::FromUtf8("\xC3"));      // cut in the middle of a character
  EXPECT_FALSE(pc::cp850::FromUtf8("\xC0\xAF"));  // overlong
}

}  // namespace
