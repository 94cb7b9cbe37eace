// Columns written in blocks read as the lines ColumnLine gives, excluded ones with their '-'.
#include "comb1x2/text/column_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "comb1x2/text/column_text.h"

namespace comb1x2 {
namespace {

// Draws random columns from a fixed seed, joining their ColumnLine texts as it goes, then compares
// that whole string with the output of one WriteColumnLines call.
TEST(ColumnStream, WritesWhatColumnLineWrites) {
  std::mt19937 random(16);
  // No columns must give empty text; the others fall around 4096, and 10000 is two times 4096 plus
  // 1808.
  for (const size_t count : {0u, 1u, 4095u, 4096u, 4097u, 10000u}) {
    std::vector<screen::PackedColumn> columns(count);
    std::string expected;
    for (screen::PackedColumn& column : columns) {
      for (int m = 0; m < screen::kMatches; ++m)
        column = screen::WithSign(column, m, static_cast<screen::SignCode>(random() % 3));
      if (random() % 5 == 0) column |= screen::kExclusionMark;
      expected += ColumnLine(column) + "\n";
    }
    std::ostringstream out;
    EXPECT_TRUE(WriteColumnLines(out, columns));
    EXPECT_EQ(out.str(), expected) << count;
  }
}

}  // namespace
}  // namespace comb1x2
