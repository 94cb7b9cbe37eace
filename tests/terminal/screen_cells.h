#pragma once
// The cells of a `capture-pane -e -p -N` picture: each glyph with the SGR attributes tmux gives
// it, so that tests can check colours where they are (and that nothing asks the terminal to blink).
#include <string>
#include <string_view>
#include <vector>

#include "pc/text/utf8.h"

namespace terminal_testing {

// Colours beyond the 16 numbers (30-37, 90-97; 40-47, 100-107): a 256-colour index, or a value.
constexpr int Indexed(int n) { return 1000 + n; }
constexpr int Direct(int r, int g, int b) { return (1 << 24) | (r << 16) | (g << 8) | b; }

struct CapturedCell {
  std::string glyph;
  int foreground = 39;
  int background = 49;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

struct CapturedAttributes {
  int foreground = 39;
  int background = 49;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;

  // Applies one SGR sequence's parameters, as tmux writes them.
  void Apply(const std::vector<int>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
      const int p = params[i];
      if (p == 0)
        *this = CapturedAttributes{};
      else if (p == 1)
        bold = true;
      else if (p == 4)
        underline = true;
      else if (p == 5)
        blink = true;
      else if (p == 7)
        reverse = true;
      else if (p == 22)
        bold = false;
      else if (p == 24)
        underline = false;
      else if (p == 25)
        blink = false;
      else if (p == 27)
        reverse = false;
      else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97) || p == 39)
        foreground = p;
      else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107) || p == 49)
        background = p;
      else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
        // tmux may give a palette index for a colour: 0-7 and 8-15 are the 16 colours.
        const int index = params[i + 2];
        const int base = p == 38 ? (index < 8 ? 30 : 82) : (index < 8 ? 40 : 92);
        (p == 38 ? foreground : background) = index < 16 ? base + index : Indexed(index);
        i += 2;
      } else if ((p == 38 || p == 48) && i + 4 < params.size() && params[i + 1] == 2) {
        (p == 38 ? foreground : background) = Direct(params[i + 2], params[i + 3], params[i + 4]);
        i += 4;
      }
    }
  }
};

// Rows of cells; attributes carry on from one row to the next, as tmux writes them.
inline std::vector<std::vector<CapturedCell>> ParseCapture(std::string_view text) {
  std::vector<std::vector<CapturedCell>> rows(1);
  CapturedAttributes a;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      std::vector<int> params;
      int value = 0;
      while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == ';')) {
        if (text[j] == ';') {
          params.push_back(value);
          value = 0;
        } else {
          value = value * 10 + (text[j] - '0');
        }
        ++j;
      }
      params.push_back(value);
      if (j < text.size() && text[j] == 'm') a.Apply(params);
      i = j + 1;
    } else {
      const pc::utf8::Decoded d = pc::utf8::Decode(text.substr(i));
      const size_t length = d.length == 0 ? 1 : d.length;
      rows.back().push_back({std::string(text.substr(i, length)), a.foreground, a.background,
                             a.bold, a.underline, a.blink, a.reverse});
      i += length;
    }
  }
  return rows;
}

}  // namespace terminal_testing
