// The forecast as the organiser writes it: 15 match signs on a line or one a line in a file, and
// the development those signs allow.
#include "comb1x2/generator/forecast.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

namespace comb1x2 {
namespace {

TEST(Forecast, ReadsMatchSignsInAnyOrderAndSeparation) {
  Forecast forecast;
  ForecastError error;
  ASSERT_TRUE(ParseForecast("1 X2 1x2 2 x,2X, 21\t1 1 1 1 1 1 1 1X2 ", forecast, error))
      << error.why;
  // Each match is a mask: 1 is bit 1, X is bit 2 and 2 is bit 4. So X2 is 2 + 4 = 6, and 21 is 4 +
  // 1 = 5 whatever the order of its signs.
  const std::array<uint8_t, 15> expected = {1, 6, 7, 4, 2, 6, 5, 1, 1, 1, 1, 1, 1, 1, 7};
  EXPECT_EQ(forecast.allowed, expected);
  EXPECT_EQ(DevelopmentSize(forecast), 3u * 3 * 2 * 2 * 2);
  // The text is normalised to capitals, the order 1, X, 2 and single blanks, so the input's 21
  // comes back as 12.
  EXPECT_EQ(ForecastText(forecast), "1 X2 1X2 2 X X2 12 1 1 1 1 1 1 1 1X2");
}

TEST(Forecast, RefusesWithThePositionOfTheFault) {
  struct Case {
    std::string text;
    size_t position;
    std::string why_holds;
  };
  // Positions count characters from 1. A surplus sign is reported where it stands (the sixteenth
  // at 2 * 15 + 1 = 31), a repeated one at its second appearance, and missing matches one past the
  // end: "1 1 1" has 5 characters, so 6.
  const std::vector<Case> cases = {
      {"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", 31, "sobran"},
      {"1 11 1 1 1 1 1 1 1 1 1 1 1 1 1", 4, "repite"},
      {"1 X Y 1 1 1 1 1 1 1 1 1 1 1 1", 5, "'Y'"},
      {"1 X2X 1 1 1 1 1 1 1 1 1 1 1 1", 5, "repite"},
      {"1 1 1", 6, "hay 3 de 15"},
      {"", 1, "hay 0 de 15"},
      {",1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", 1, "coma"},
      {"1,,1 1 1 1 1 1 1 1 1 1 1 1 1 1", 3, "coma"},
      {"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1,", 30, "coma"},
      {std::string("1 1\x01 1 1 1 1 1 1 1 1 1 1 1 1"), 4, "\\x01"},
  };
  for (const Case& c : cases) {
    // Starting from all triples makes a partial write visible: "1 1 1" would leave its first three
    // matches at 1 if the parser stored signs before accepting the whole text.
    Forecast forecast = AllTriples();
    ForecastError error;
    EXPECT_FALSE(ParseForecast(c.text, forecast, error)) << c.text;
    EXPECT_EQ(error.position, c.position) << c.text << ": " << error.why;
    EXPECT_NE(error.why.find(c.why_holds), std::string::npos) << c.text << ": " << error.why;
    EXPECT_EQ(forecast.allowed, AllTriples().allowed) << "a refused forecast is left as it was";
  }
}

TEST(Forecast, FileHasOneMatchALineWithComments) {
  std::string text = "# matchday 12\n";
  for (int m = 0; m < 15; ++m) text += (m == 3 ? "  1X2  # the derby\r\n" : "x\n\n");
  Forecast forecast;
  ForecastError error;
  std::istringstream in(text);
  ASSERT_TRUE(ParseForecastFile(in, forecast, error)) << error.position << error.why;
  EXPECT_EQ(DevelopmentSize(forecast), 3u);
  EXPECT_EQ(forecast.allowed[3], 7);
  EXPECT_EQ(forecast.allowed[4], 2);

  const std::vector<std::pair<std::string, size_t>> refused = {
      {"1\n1 X\n", 2}, {"1\n#\n11\n", 3}, {"1\n1\n", 3}, {std::string(2000, '1') + "\n", 1}};
  for (const auto& [bad, line] : refused) {
    std::istringstream bad_in(bad);
    EXPECT_FALSE(ParseForecastFile(bad_in, forecast, error));
    EXPECT_EQ(error.position, line) << bad.substr(0, 20) << ": " << error.why;
  }
  std::string sixteen;
  for (int m = 0; m < 16; ++m) sixteen += "2\n";
  std::istringstream sixteen_in(sixteen);
  EXPECT_FALSE(ParseForecastFile(sixteen_in, forecast, error));
  EXPECT_EQ(error.position, 16u);
}

TEST(Forecast, DevelopmentHoldsEveryAllowedColumnOnce) {
  std::mt19937 random(26);
  for (int trial = 0; trial < 40; ++trial) {
    Forecast forecast;
    for (uint8_t& allowed : forecast.allowed)
      allowed = static_cast<uint8_t>(1 + random() % (trial % 3 == 0 ? 7 : 3));
    if (DevelopmentSize(forecast) > 200000) continue;
    const std::vector<screen::PackedColumn> columns = Development(forecast);
    ASSERT_EQ(columns.size(), DevelopmentSize(forecast)) << ForecastText(forecast);
    EXPECT_EQ(std::set<screen::PackedColumn>(columns.begin(), columns.end()).size(),
              columns.size());
    // Together with the size and the absence of duplicates, membership proves the list complete:
    // as many distinct allowed columns as the development has can only be all of them.
    for (const screen::PackedColumn column : columns)
      ASSERT_TRUE(InDevelopment(forecast, column)) << ForecastText(forecast);
    // Counting the columns the other way: every one of 3^15 tested would be too slow, so the
    // forecast's own count by matches checks the size.
    uint64_t expected = 1;
    for (const uint8_t allowed : forecast.allowed)
      expected *= (allowed & 1) + ((allowed >> 1) & 1) + ((allowed >> 2) & 1);
    EXPECT_EQ(DevelopmentSize(forecast), expected);
  }
  EXPECT_EQ(DevelopmentSize(AllTriples()), 14348907u);
}

}  // namespace
}  // namespace comb1x2
