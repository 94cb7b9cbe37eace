// What a run of the demo in a terminal emulator left behind, checked by its side effects:
//   outcome_check --dump=FILE --record=FILE --signs=1X2...
// - the screen dump Alt+F9 wrote (dibu.dib, page 0 as stored) is the expected screen cell by
//   cell, characters and attributes;
// - the matchday record JORNADA.1X2 holds the signs that were typed.
// The dump is put into the simulated PC's video memory, so that the tests' own picture
// comparison reads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/matchday_record.h"
#include "pc/memory.h"
#include "support/fresh_program.h"
#include "support/screen_picture.h"

namespace {

std::string dump_path;
std::string record_path;
std::string typed_signs;

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint8_t SignByte(char sign) {
  switch (sign) {
    case '1': return app::kSignOne;
    case 'X': return app::kSignX;
    case '2': return app::kSignTwo;
    default: return app::kSignNotEntered;
  }
}

class EmulatorOutcome : public testing_support::FreshProgram {};

TEST_F(EmulatorOutcome, TheDumpIsTheExpectedScreen) {
  const std::vector<uint8_t> dump = Bytes(dump_path);
  ASSERT_EQ(dump.size(), 4000u) << dump_path;
  for (size_t i = 0; i < dump.size(); i += 2)
    pc::PokeWord({pc::kColourSegment, static_cast<uint16_t>(i)},
                 static_cast<uint16_t>(dump[i] | dump[i + 1] << 8));
  EXPECT_TRUE(testing_support::ScreenMatchesPicture("emulators/pictures/dump.txt"));
}

TEST_F(EmulatorOutcome, TheRecordHoldsTheTypedSigns) {
  const std::vector<uint8_t> bytes = Bytes(record_path);
  ASSERT_EQ(bytes.size(), app::kMatchdayRecordBytes) << record_path;
  const app::MatchdayRecord record = app::DecodeMatchday(
      std::span<const uint8_t, app::kMatchdayRecordBytes>(bytes.data(), bytes.size()));
  ASSERT_EQ(typed_signs.size(), 15u);
  for (size_t m = 0; m < typed_signs.size(); ++m)
    EXPECT_EQ(record.winning[m], SignByte(typed_signs[m])) << "match " << m + 1;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--dump=", 0) == 0) dump_path = a.substr(7);
    if (a.rfind("--record=", 0) == 0) record_path = a.substr(9);
    if (a.rfind("--signs=", 0) == 0) typed_signs = a.substr(8);
  }
  if (dump_path.empty() || record_path.empty() || typed_signs.empty()) {
    std::fprintf(stderr, "usage: %s --dump=FILE --record=FILE --signs=1X2...\n", argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}
