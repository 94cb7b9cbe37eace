#pragma once
// The kernel paths a differential test runs: every path this machine has. The first call in each
// test prints which ran and which this machine lacks, so that a green run on a narrower machine
// says what it did not check.
#include <vector>

#include "scrutiny/core/fast_path.h"

namespace testing_support {

std::vector<scrutiny::KernelPath> KernelPathsToTest();

}  // namespace testing_support
