// The classes of the possible prizes, on every path this machine has, against the portable
// reading: random columns with excluded ones, code 3 and all-zero columns among them.
#include "comb1x2/scoring/possible_classes.h"

#include <gtest/gtest.h>

#include <random>

#include "screen/packed_column.h"
#include "support/kernel_paths.h"

namespace comb1x2 {
namespace {

TEST(PossibleClasses, EveryPathClassesEveryColumnAlike) {
  std::mt19937 random(5);
  const std::vector<std::vector<int>> unknowns = {
      {},
      {3},
      {0, 14},
      {1, 2, 3, 4, 5, 6},
      {0, 5, 6, 9, 10, 14},
      {0, 2, 4, 6, 14},
      {1, 3, 5, 7, 9},
      {0, 1, 5, 6, 7, 12, 13},
      {0, 2, 4, 6, 8, 10, 12, 14},
      {1, 2, 3, 4, 5, 6, 7, 8},
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};
  for (const std::vector<int>& unknown : unknowns) {
    screen::PackedColumn known = 0;
    for (int m = 0; m < 15; ++m)
      known = screen::WithSign(known, m, static_cast<screen::SignCode>(random() % 3));
    for (int m : unknown) known = screen::WithSign(known, m, screen::kSign1);
    ClassRule side_by_side;
    side_by_side.known = known;
    side_by_side = WithUnknownMatches(side_by_side, unknown);
    // Both forms of the signs index where the fields can go side by side.
    std::vector<ClassRule> rules = {InBaseThree(side_by_side)};
    if (side_by_side.fields_side_by_side) rules.push_back(side_by_side);
    for (const ClassRule& rule : rules)
      for (size_t length : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 1000u}) {
        std::vector<uint8_t> bytes(4 * length);
        for (size_t i = 0; i < length; ++i) {
          uint32_t c = known;
          for (int flips = static_cast<int>(random() % 7); flips > 0; --flips)
            c = screen::WithSign(c, static_cast<int>(random() % 15),
                                 static_cast<screen::SignCode>(random() % 4));
          if (random() % 11 == 0) c |= screen::kExclusionMark;
          if (random() % 13 == 0) c = 0;
          for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(c >> (8 * b));
        }
        // The classes that can win, in file order; a path may write the others as Dump().
        const auto winning_classes = [&](scrutiny::KernelPath path) {
          std::vector<uint32_t> classes(length);
          classes.resize(ClassesOf(path, rule, bytes, classes.data()));
          std::erase(classes, rule.Dump());
          return classes;
        };
        const std::vector<uint32_t> portable = winning_classes(scrutiny::KernelPath::kPortable);
        for (uint32_t cls : portable) EXPECT_LT(cls, rule.Dump());
        for (scrutiny::KernelPath path : testing_support::KernelPathsToTest())
          EXPECT_EQ(winning_classes(path), portable)
              << scrutiny::PathName(path) << ", " << unknown.size() << " unknown, " << length
              << (rule.fields_side_by_side ? ", side by side" : "");
      }
  }
}

}  // namespace
}  // namespace comb1x2
