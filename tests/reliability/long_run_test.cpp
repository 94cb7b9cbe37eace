// The largest combination there can be, 1000 files and 16,320,000 columns, scrutinised a hundred
// times in one run of the program, yes to " ¿ OTRO ESCRUTINIO ? " each time: every scrutiny shows
// the same prize table, and the program holds no more memory and no more files after the last
// than after the first. It reads 130 MB a scrutiny, so it runs in the normal build only.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "comb1x2/combination/combination_builder.h"
#include "engine/events.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "pc/keyboard.h"
#include "scrutiny/core/combination_format.h"
#include "scrutiny/core/hit_count.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/combination_fixtures.h"
#include "support/program_scenario.h"
#include "support/screen_picture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ESCRUTINIO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ESCRUTINIO_SANITIZED 1
#endif
#endif

namespace {

using namespace pc::sim;
using screen::PackedColumn;

constexpr int kScrutinies = 100;
constexpr size_t kAllColumns = scrutiny::kMaxColumns;  // 1000 full files

// Cheap, well-spread columns: each from a hash of its index, every 101st excluded (at most
// 65,535 of them, as the format allows: 161,584 would be too many, so only the first files
// carry the marks).
PackedColumn ColumnNumber(uint32_t i) {
  uint64_t z = (uint64_t{i} + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  PackedColumn column = 0;
  for (int m = 0; m < screen::kMatches; ++m) {
    column = screen::WithSign(column, m, static_cast<screen::SignCode>(z % 3));
    z /= 3;
  }
  if (i % 101 == 100 && i < 101 * 60000) column |= screen::kExclusionMark;
  return column;
}

using PrizeTexts = std::array<std::string, scrutiny::kPrizeCategories>;

PrizeTexts PrizesOnScreen() {
  PrizeTexts shown;
  for (int hits = 0; hits < scrutiny::kPrizeCategories; ++hits)
    shown[hits] = testing_support::PrizeShown(hits);
  return shown;
}

class LongRun : public testing_support::ProgramScenario {};

TEST_F(LongRun, AThousandFileCombinationScrutinisedAHundredTimesGivesTheSameTableEachTime) {
#ifdef ESCRUTINIO_SANITIZED
  GTEST_SKIP() << "130 MB read a hundred times: the normal build only";
#endif
  std::vector<PackedColumn> columns(kAllColumns);
  for (uint32_t i = 0; i < kAllColumns; ++i) columns[i] = ColumnNumber(i);
  WriteMismatchTable();
  WriteCombination(columns);
  const PackedColumn winning = columns[12345] & ~screen::kExclusionMark;

  // What the table must show: every column scored with the look-ups, outside the program.
  const scrutiny::HitTally expected_tally = testing_support::ScoreDirectly(columns, winning);
  PrizeTexts expected;
  for (int hits = 0; hits < scrutiny::kPrizeCategories; ++hits)
    expected[hits] = testing_support::GroupedCount(expected_tally.prizes[hits]);

  struct Seen {
    PrizeTexts prizes;
    uint32_t arena_used = 0;
    int open_handles = 0;
  };
  std::vector<Seen> seen;
  for (const uint16_t k : testing_support::KeysOfColumn(winning)) pc_.Add(Key(k));
  for (int run = 1; run <= kScrutinies; ++run) {
    pc_.Add(Key(engine::KEY_F10));
    pc_.Add(pc_.Do([&seen, run] {
      seen.push_back(
          {PrizesOnScreen(), pc::dos::ArenaUsedParagraphs(), pc::dos::OpenFileHandles()});
      pc::keyboard::PressKey(KeyWordOf(run < kScrutinies ? 'S' : 'N'));
    }));
  }
  ASSERT_EQ(RunProgram(), 0);
  ASSERT_EQ(seen.size(), static_cast<size_t>(kScrutinies));
  for (int run = 0; run < kScrutinies; ++run) {
    SCOPED_TRACE("scrutiny " + std::to_string(run + 1));
    EXPECT_EQ(seen[run].prizes, expected);
    EXPECT_EQ(seen[run].arena_used, seen[0].arena_used);
    EXPECT_EQ(seen[run].open_handles, 0);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
}

}  // namespace
