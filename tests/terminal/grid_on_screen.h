#pragma once
// The main screen's grid of the fifteen results as tmux shows it: which sign each match holds.
#include <gtest/gtest.h>

#include <string>

#include "terminal/tmux_session.h"

namespace terminal_testing {

// The screen rows of the grid's fields, match by match.
inline constexpr int kGridRows[15] = {4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 18, 19, 20, 22};

// One row of a captured screen (rows joined by '\n'); empty past the last.
inline std::string Row(const std::string& screen, int row) {
  size_t start = 0;
  for (int r = 0; r < row && start != std::string::npos; ++r) {
    start = screen.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return "";
  return screen.substr(start, screen.find('\n', start) - start);
}

// The grid's five-cell field of a sign: at its first, middle or last place.
inline std::string Field(char sign) {
  return sign == '1' ? "1    " : sign == 'X' ? "  X  " : "    2";
}

// Whether match `m` (0-based) shows the sign.
inline bool MatchShows(const std::string& screen, int m, char sign) {
  return Row(screen, kGridRows[m]).find("│ " + Field(sign) + " │") != std::string::npos;
}

// Whether the grid shows the column (15 signs of 1, X and 2), match by match.
inline bool GridShows(const std::string& screen, const std::string& column) {
  for (int m = 0; m < 15; ++m)
    if (!MatchShows(screen, m, column[static_cast<size_t>(m)])) return false;
  return true;
}

// Types the column one key at a time, each once the grid shows the key before it: keys typed
// while the program is busy are dropped, as on the PC.
inline ::testing::AssertionResult TypeColumnKeyByKey(const TmuxSession& tmux,
                                                     const std::string& column) {
  for (int m = 0; m < 15; ++m) {
    const char sign = column[static_cast<size_t>(m)];
    tmux.SendKeys({std::string(1, sign)});
    if (!tmux.WaitFor([&](const std::string& screen) { return MatchShows(screen, m, sign); }))
      return ::testing::AssertionFailure() << "match " << m + 1 << "\n" << tmux.Screen();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace terminal_testing
