// comb1x2: the combination tool for the syndicate's organiser and for scripts.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "comb1x2/tool.h"
#include "scrutiny/core/fast_path.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // The kernel path for benchmarks and bug reports, read once here.
  std::string complaint;
  if (!scrutiny::ChooseKernelPath(std::getenv("ESCRUTINIO_KERNEL"), complaint)) {
    std::cerr << "comb1x2: " << complaint << '\n';
    return comb1x2::kExitUsage;
  }
  const comb1x2::Arguments arguments(argv + 1, argv + argc);
  const bool typed = ::isatty(0) == 1;
  const int status = comb1x2::RunTool(arguments, {std::cin, std::cout, std::cerr, typed});
  std::cout.flush();
  return std::cout.good() ? status : comb1x2::kExitRefused;
}
