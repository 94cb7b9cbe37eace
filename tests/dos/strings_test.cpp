/*
 * Table-driven checks of the string helpers, which work in place or into fixed byte buffers ended
 * by a 0. Most tests load a buffer through Put, run one helper and read the result back through
 * Text. The cases concentrate on the edges: empty text, numbers too wide for their field, and
 * buffers too small for the result.
 */
#include "dos/strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dos::View;

// Only a pointer comes in, so the length is found from the terminating 0; the buffer must have
// one.
std::string Text(const uint8_t* s) { return std::string(View(s)); }

// Loads a buffer with text, cutting it to N - 1 characters if it is longer. The 0xCC fill is not
// 0, so bytes the copy leaves alone cannot pass for a terminator.
template <size_t N>
void Put(uint8_t (&buffer)[N], const char* text) {
  std::fill(buffer, buffer + N, 0xCC);
  dos::CopyString(buffer, reinterpret_cast<const uint8_t*>(text), N);
}

TEST(NumberToText, FieldsBlanksAndOverflow) {
  struct Case {
    uint32_t number;
    uint8_t width;
    const char* expected;
  };
  // Width 0 means no padding and no limit. Otherwise the number is right-aligned, and one with too
  // many digits fills the field with E: 100000 has six digits, so width 5 gives five E's.
  const Case cases[] = {
      {42, 5, "   42"},
      {42, 0, "42"},
      {100000, 5, "EEEEE"},
      {1234, 3, "EEE"},
      {0, 4, "    "},  // the value 0 writes no digit
      {0, 0, ""},
      {4294967295u, 0, "4294967295"},
      {4294967295u, 9, "EEEEEEEEE"},
      {4294967295u, 12, "  4294967295"},
      {7, 1, "7"},
      {10, 1, "E"},
  };
  for (const Case& c : cases) {
    uint8_t out[13];
    dos::NumberToText(c.number, c.width, out);
    EXPECT_EQ(Text(out), c.expected) << c.number << " in width " << int(c.width);
  }
}

TEST(NumberWithThousands, GroupsOfThree) {
  struct Case {
    uint32_t number;
    const char* expected;
  };
  const Case cases[] = {
      {1234567, "1.234.567"},
      {1000, "1.000"},
      {999, "999"},
      {0, ""},
      {1000000, "1.000.000"},
      {7, "7"},
      {16320000, "16.320.000"},
      {4294967295u, "4.294.967.295"},
      {1001, "1.001"},
  };
  for (const Case& c : cases) {
    uint8_t out[14];
    dos::NumberWithThousands(c.number, out);
    EXPECT_EQ(Text(out), c.expected) << c.number;
  }
}

TEST(DirectoryOfPath, CutsBehindTheLastSeparator) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // Both the backslash and the colon count as separators and stay in the result.
  const Case cases[] = {
      {"C:\\PROG\\REZIV.EXE", "C:\\PROG\\"},
      {"A:FILE", "A:"},
      {"FILE.EXE", ""},
      {"\\FILE", ""},  // the first character is never looked at
      {"C:\\", "C:\\"},
      {"", ""},
  };
  for (const Case& c : cases) {
    uint8_t path[80];
    Put(path, c.path);
    dos::DirectoryOfPath(path);
    EXPECT_EQ(Text(path), c.expected) << c.path;
  }
}

TEST(NumberedExtension, ThreeCharactersFromTheNumber) {
  struct Case {
    uint32_t number;
    const char* path;
    const char* expected;
  };
  // From 1000 on, two digits and a letter stand for the number less 1000: 1250 leaves 250, so the
  // digits are 50 and the letter is the third, C. The 26 letters cover 2600 numbers, up to 3599;
  // 3600 gives EEE.
  const Case cases[] = {
      {12, "A:\\COMB_1X2", "A:\\COMB_1X2.012"},
      {12, "A:\\COMB_1X2.PAR", "A:\\COMB_1X2.012"},
      {12, "A:\\COMB_1X2.X", "A:\\COMB_1X2.012"},
      {0, "COMB", "COMB.000"},
      {7, "COMB", "COMB.007"},
      {999, "COMB", "COMB.999"},
      {1000, "COMB", "COMB.00A"},
      {1099, "COMB", "COMB.99A"},
      {1100, "COMB", "COMB.00B"},
      {1250, "COMB", "COMB.50C"},
      {3599, "COMB", "COMB.99Z"},
      {3600, "COMB", "COMB.EEE"},
      {5, "C:\\DIR.X\\COMB", "C:\\DIR.X\\COMB.005"},  // a dot in a folder is not an extension
      {5, "", ".005"},
  };
  for (const Case& c : cases) {
    uint8_t path[80];
    Put(path, c.path);
    dos::NumberedExtension(c.number, path);
    EXPECT_EQ(Text(path), c.expected) << c.number << " on " << c.path;
  }
}

TEST(NumberedExtension, NeverWritesPastAFullBuffer) {
  uint8_t path[8];
  Put(path, "ABCDEFG");  // 7 characters and the 0 fill the buffer
  dos::NumberedExtension(12, path);
  EXPECT_EQ(path[7], 0);
}

TEST(CopyString, TheLimitLeavesTheCopyUnterminated) {
  uint8_t out[10];
  std::fill(out, out + 10, 0xCC);
  // The limit of 3 runs out before the source's 0 is reached, so out[3] keeps its fill. The bytes
  // are checked singly because Text needs a terminator.
  dos::CopyString(out, reinterpret_cast<const uint8_t*>("ABCDEF"), 3);
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(out[2], 'C');
  EXPECT_EQ(out[3], 0xCC);
  // The buffer's own end, though, always terminates what fits.
  uint8_t small[4];
  dos::CopyString(small, reinterpret_cast<const uint8_t*>("ABCDEF"), 255);
  EXPECT_EQ(Text(small), "ABC");
}

TEST(AppendString, AddsBehindTheLastCharacterWithinTheBuffer) {
  uint8_t out[12];
  Put(out, "C:\\PENA\\");
  // Eight characters are already there, so 12 bytes leave room for JOR and the 0.
  dos::AppendString(out, reinterpret_cast<const uint8_t*>("JORNADA.1X2"));
  EXPECT_EQ(Text(out), "C:\\PENA\\JOR");
}

TEST(Alignment, RightAlignAndCenterText) {
  uint8_t s[20];
  Put(s, "ABCD");
  // The 7 spare columns are halved and rounded down, giving 3 blanks.
  dos::CenterText(s, 11);
  EXPECT_EQ(Text(s), "   ABCD");  // three blanks in front, nothing behind
  Put(s, "ABCD");
  dos::RightAlign(s, 7);
  EXPECT_EQ(Text(s), "   ABCD");
  Put(s, "ABCDEFGH");
  // Text already wider than the field is left whole, not cut.
  dos::RightAlign(s, 5);
  EXPECT_EQ(Text(s), "ABCDEFGH");
  Put(s, "AB");
  dos::RightAlign(s, 200);  // wider than the buffer: filled to its end, still terminated
  EXPECT_EQ(Text(s).size(), 19u);
}

TEST(SmallHelpers, DeleteFirstCharReplaceFileNameInRange) {
  uint8_t s[40];
  Put(s, "XABC");
  dos::DeleteFirstChar(s);
  EXPECT_EQ(Text(s), "ABC");
  Put(s, "C:\\INST\\CONFIGZ.1");
  dos::ReplaceFileName(s, reinterpret_cast<const uint8_t*>("CONFIGZ.1BK"));
  EXPECT_EQ(Text(s), "C:\\INST\\CONFIGZ.1BK");
  // The two bounds may come in either order, and both belong to the range.
  EXPECT_TRUE(dos::InRange(5, 9, 1));
  EXPECT_TRUE(dos::InRange(9, 9, 1));
  EXPECT_FALSE(dos::InRange(10, 1, 9));
}

}  // namespace
