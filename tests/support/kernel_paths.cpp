/*
 * Gives a differential test the kernel paths of this machine and prints, once per test, which of
 * all the paths up to kAvx512Popcount ran and which lie above the widest one here.
 */
#include "support/kernel_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace testing_support {

std::vector<scrutiny::KernelPath> KernelPathsToTest() {
  const std::vector<scrutiny::KernelPath> paths = scrutiny::PathsOfThisMachine();
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "";
  static std::string noted;  // the test whose paths were printed last
  // Later calls in the same test return here without printing again. A call outside a test, before
  // any other, finds both names empty and prints nothing.
  if (name == noted) return paths;
  noted = name;
  std::string ran, lacking;
  for (int p = 0; p <= static_cast<int>(scrutiny::KernelPath::kAvx512Popcount); ++p) {
    const auto path = static_cast<scrutiny::KernelPath>(p);
    std::string& list = path <= scrutiny::WidestPath() ? ran : lacking;
    list += (list.empty() ? "" : ", ") + std::string(scrutiny::PathName(path));
  }
#if defined(SCRUTINY_EMULATED_VECTORS)
  std::printf("[  paths   ] %s: ran %s, emulated\n", name.c_str(), ran.c_str());
#else
  std::printf("[  paths   ] %s: ran %s; this machine lacks %s\n", name.c_str(), ran.c_str(),
              lacking.empty() ? "none" : lacking.c_str());
#endif
  return paths;
}

}  // namespace testing_support
