// comb1x2: the combination tool for the syndicate's organiser and for scripts.
#include <unistd.h>

#include <iostream>

#include "comb1x2/tool.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const comb1x2::Arguments arguments(argv + 1, argv + argc);
  const bool typed = ::isatty(0) == 1;
  const int status = comb1x2::RunTool(arguments, {std::cin, std::cout, std::cerr, typed});
  std::cout.flush();
  return std::cout.good() ? status : comb1x2::kExitRefused;
}
