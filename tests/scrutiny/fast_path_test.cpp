// The kernel path a setting chooses: each name where this machine has its path, refused with
// the reason where it lacks it or the name is none of them, and the choice kept through the
// forcing and resetting that the benchmarks do.
#include "scrutiny/core/fast_path.h"

#include <gtest/gtest.h>

namespace scrutiny {
namespace {

class KernelSetting : public testing::Test {
 protected:
  void TearDown() override {
    std::string complaint;
    ChooseKernelPath(nullptr, complaint);
  }
};

TEST_F(KernelSetting, EachNameChoosesItsPathWhereTheMachineHasIt) {
  struct Case {
    const char* setting;
    std::optional<KernelPath> path;  // none: not a name
  };
  const Case cases[] = {
      {nullptr, WidestPath()},
      {"", WidestPath()},
      {"portable", KernelPath::kPortable},
      {"avx2", KernelPath::kAvx2},
      {"avx512", KernelPath::kAvx512},
      {"avx512-popcnt", KernelPath::kAvx512Popcount},
      {"AVX2", std::nullopt},
      {"avx", std::nullopt},
      {" avx2", std::nullopt},
      {"avx2 ", std::nullopt},
      {"sse2", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting == nullptr ? "(unset)" : c.setting);
    std::string complaint;
    const bool chosen = ChooseKernelPath(c.setting, complaint);
    if (!c.path) {
      EXPECT_FALSE(chosen);
      EXPECT_NE(complaint.find("no es portable, avx2, avx512 ni avx512-popcnt"), std::string::npos)
          << complaint;
    } else if (*c.path > WidestPath()) {
      EXPECT_FALSE(chosen);
      EXPECT_NE(complaint.find("este procesador no lo tiene"), std::string::npos) << complaint;
    } else {
      EXPECT_TRUE(chosen) << complaint;
      EXPECT_EQ(ActivePath(), *c.path);
    }
  }
}

TEST_F(KernelSetting, ARefusedSettingChoosesNothing) {
  std::string complaint;
  ASSERT_TRUE(ChooseKernelPath("portable", complaint));
  EXPECT_FALSE(ChooseKernelPath("nonsense", complaint));
  EXPECT_EQ(ActivePath(), KernelPath::kPortable);
}

TEST_F(KernelSetting, ForcingAndResettingComeBackToTheChosenPath) {
  for (KernelPath path : PathsOfThisMachine()) {
    SCOPED_TRACE(PathName(path));
    std::string complaint;
    ASSERT_TRUE(ChooseKernelPath(std::string(KernelPathName(path)).c_str(), complaint));
    ForcePortablePath(true);
    EXPECT_EQ(ActivePath(), KernelPath::kPortable);
    ForcePortablePath(false);
    EXPECT_EQ(ActivePath(), path);
    ForcePath(KernelPath::kAvx512Popcount);  // a cap: never wider than the machine
    EXPECT_EQ(ActivePath(), WidestPath());
    ResetFastPath();
    EXPECT_EQ(ActivePath(), path);
  }
}

}  // namespace
}  // namespace scrutiny
