/*
 * Compares the simulated PC's active page with picture files, and takes snapshots of page 0.
 * ReadPicture and ScreenRow both pass their text through DecodeRow, which yields rows of exactly
 * 80 code points, so the two sides can be compared with ==; attributes are compared through the
 * picture's own map from key to value. When something differs, the report sets both sides next to
 * each other and SaveScreenPicture can write the screen out in the format that ReadPicture reads.
 * The snapshot functions work apart from this, on raw bytes and cursor state.
 */
#include "support/screen_picture.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "pc/memory.h"
#include "pc/sim/simulated_pc.h"
#include "pc/text/cp850.h"
#include "pc/text/utf8.h"
#include "pc/video_bios.h"
#include "screen/video.h"

namespace testing_support {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

using Row = std::vector<char32_t>;  // one character (or key) per cell

struct Picture {
  std::vector<Row> characters;
  std::vector<Row> keys;  // empty when the picture has no attribute layer
  std::map<char32_t, uint8_t> attributes;
};

// Cuts a line off after 80 characters and pads a shorter one with blanks, so an empty line becomes
// a blank row. A byte that does not decode becomes '?' and is skipped singly, which keeps the loop
// moving forward.
Row DecodeRow(std::string_view line) {
  Row row;
  while (!line.empty() && static_cast<int>(row.size()) < kColumns) {
    const pc::utf8::Decoded d = pc::utf8::Decode(line);
    if (d.length == 0) {
      row.push_back(U'?');
      line.remove_prefix(1);
      continue;
    }
    row.push_back(d.code_point);
    line.remove_prefix(d.length);
  }
  row.resize(kColumns, U' ');
  return row;
}

std::string EncodeRow(const Row& row) {
  std::string out;
  for (const char32_t c : row) pc::cp850::AppendUtf8(out, c);
  return out;
}

std::optional<Picture> ReadPicture(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the picture " + path.string();
    return std::nullopt;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  size_t at = 0;
  while (at < lines.size() && !lines[at].empty() && lines[at][0] == '#') ++at;
  Picture p;
  for (; at < lines.size() && static_cast<int>(p.characters.size()) < kRows; ++at)
    p.characters.push_back(DecodeRow(lines[at]));
  if (static_cast<int>(p.characters.size()) < kRows) {
    error = "the picture " + path.string() + " has fewer than 25 rows";
    return std::nullopt;
  }
  // Without this exact line straight after the 25th row, keys stays empty and only the characters
  // are compared.
  if (at < lines.size() && lines[at] == "attributes") {
    for (++at; at < lines.size() && static_cast<int>(p.keys.size()) < kRows; ++at)
      p.keys.push_back(DecodeRow(lines[at]));
    for (; at < lines.size(); ++at) {
      if (lines[at].rfind("key ", 0) != 0) continue;
      // For "key a 1F" the rest is "a 1F": the key is a, and strtoul skips the blank before 1F,
      // giving 0x1F. Decoding the key first lets it be longer than one byte.
      const std::string_view rest = std::string_view(lines[at]).substr(4);
      const pc::utf8::Decoded key = pc::utf8::Decode(rest);
      if (key.length == 0) continue;
      const std::string hex(rest.substr(key.length));
      p.attributes[key.code_point] = static_cast<uint8_t>(std::strtoul(hex.c_str(), nullptr, 16));
    }
  }
  return p;
}

Row ScreenRow(int row) { return DecodeRow(pc::sim::RowText(row)); }

// The screen's attributes through the picture's keys; '?' for one that has no key.
Row ScreenKeys(int row, const Picture& p) {
  // Where two keys stand for the same attribute, the one with the higher code point is shown,
  // since later entries of the map overwrite earlier ones.
  Row keys;
  for (int c = 0; c < kColumns; ++c) {
    const uint8_t attribute = pc::sim::AttributeAt(c, row);
    char32_t key = U'?';
    for (const auto& [k, a] : p.attributes)
      if (a == attribute) key = k;
    keys.push_back(key);
  }
  return keys;
}

std::string SideBySide(const std::string& title, const std::vector<Row>& expected,
                       const std::vector<Row>& actual) {
  std::string out = title + "\n    " + std::string(kColumns - 8, ' ') + "expected |" +
                    std::string(kColumns - 6, ' ') + "screen\n";
  for (int r = 0; r < kRows; ++r) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d ", r);
    // In the attribute listing this compares keys, not attribute values, so a cell left blank in
    // the picture can put an X on its row although AttributesMatch passes over it.
    const bool same = expected[r] == actual[r];
    out += label + EncodeRow(expected[r]) + (same ? " | " : " X ") + EncodeRow(actual[r]) + "\n";
  }
  return out;
}

bool AttributesMatch(const Picture& p, std::string& details) {
  bool match = true;
  int listed = 0;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const char32_t key = p.keys[r][c];
      if (key == U' ') continue;
      // A key used in the rows but given no "key" line counts as a mismatch and is reported as
      // expected 00.
      const auto it = p.attributes.find(key);
      const uint8_t actual = pc::sim::AttributeAt(c, r);
      if (it != p.attributes.end() && it->second == actual) continue;
      match = false;
      // Only the first 12 cells are listed, but the scan goes on.
      if (listed++ < 12) {
        char line[96];
        std::snprintf(line, sizeof line, "  cell (%d, %d): expected %02X, screen %02X\n", c, r,
                      it == p.attributes.end() ? 0 : it->second, actual);
        details += line;
      }
    }
  }
  return match;
}

// Keys for a picture that has none yet: a letter for each attribute, in order of appearance.
Picture WithKeysOfTheScreen() {
  Picture p;
  // Seeding '.' keeps the letters for the other attributes. Once all 52 letters are given out, a
  // further attribute gets no key and ScreenKeys writes it as '?'.
  p.attributes[U'.'] = 0x07;  // the cleared screen
  constexpr std::u32string_view kLetters = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  size_t next = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const uint8_t attribute = pc::sim::AttributeAt(c, r);
      bool known = false;
      for (const auto& [k, a] : p.attributes) known = known || a == attribute;
      if (!known && next < kLetters.size()) p.attributes[kLetters[next++]] = attribute;
    }
  // SaveScreenPicture takes from this picture only the attribute map; the key rows it writes come
  // from ScreenKeys.
  p.keys.resize(kRows);
  return p;
}

void SaveScreenPicture(std::string_view name, Picture p) {
  const char* folder = std::getenv("ESCRUTINIO_SAVE_PICTURES");
  if (folder == nullptr) return;
  // A picture with an attribute layer keeps its own keys, so the saved file can be set against the
  // old one; an attribute it has no key for is saved as '?'.
  if (p.keys.empty()) p = WithKeysOfTheScreen();
  // Only the last part of the name is used: "screen/pictures/single_frame.txt" is saved as
  // single_frame.txt directly in the folder.
  const std::filesystem::path path =
      std::filesystem::path(folder) / std::filesystem::path(name).filename();
  std::ofstream out(path);
  for (int r = 0; r < kRows; ++r) out << EncodeRow(ScreenRow(r)) << "\n";
  out << "attributes\n";
  for (int r = 0; r < kRows; ++r) out << EncodeRow(ScreenKeys(r, p)) << "\n";
  for (const auto& [k, a] : p.attributes) {
    char line[32];
    std::snprintf(line, sizeof line, " %02X\n", a);
    out << "key " << EncodeRow(Row{k}) << line;
  }
}

}  // namespace

::testing::AssertionResult ScreenMatchesPicture(std::string_view name) {
  const std::filesystem::path path = std::filesystem::path(ESCRUTINIO_TESTS_DIR) / name;
  std::string error;
  const std::optional<Picture> picture = ReadPicture(path, error);
  if (!picture) {
    // The empty picture makes the save derive its keys from the screen, so a picture that does not
    // exist yet can be made from a failed run.
    SaveScreenPicture(name, Picture{});
    return ::testing::AssertionFailure() << error << "\n" << pc::sim::ScreenPicture();
  }
  std::vector<Row> screen;
  for (int r = 0; r < kRows; ++r) screen.push_back(ScreenRow(r));
  std::string report;
  bool match = screen == picture->characters;
  if (!match)
    report += SideBySide("characters of " + std::string(name), picture->characters, screen);
  if (!picture->keys.empty()) {
    std::string details;
    if (!AttributesMatch(*picture, details)) {
      match = false;
      std::vector<Row> keys;
      for (int r = 0; r < kRows; ++r) keys.push_back(ScreenKeys(r, *picture));
      report += SideBySide("attributes of " + std::string(name), picture->keys, keys) + details;
    }
  }
  if (match) return ::testing::AssertionSuccess();
  SaveScreenPicture(name, *picture);
  return ::testing::AssertionFailure() << report;
}

std::string CellText(int column, int row, int count) {
  std::string bytes;
  // Stops at the right edge, so fewer than `count` cells may come back.
  for (int c = column; c < column + count && c < kColumns; ++c)
    bytes.push_back(static_cast<char>(pc::sim::CharacterAt(c, row)));
  return pc::cp850::ToUtf8(bytes);
}

ScreenSnapshot TakeSnapshot() {
  ScreenSnapshot s;
  s.page.resize(screen::kPageBytes);
  pc::CopyFromPc(s.page, screen::CellAddress(0, 0, 0));
  const pc::video::CursorState cursor = pc::video::ReadCursor(0);
  s.cursor_shape = cursor.shape;
  s.cursor_column = cursor.column;
  s.cursor_row = cursor.row;
  s.origin = screen::OriginWord();
  return s;
}

std::string DescribeDifference(const ScreenSnapshot& expected, const ScreenSnapshot& actual) {
  std::ostringstream out;
  // std::hex stays in force on the stream, so each part that prints decimal positions switches
  // back afterwards. The int{} conversions make uint8_t values print as numbers instead of
  // characters.
  out << std::hex;
  if (expected.cursor_shape != actual.cursor_shape)
    out << "cursor shape " << expected.cursor_shape << " became " << actual.cursor_shape << "\n";
  if (expected.cursor_column != actual.cursor_column || expected.cursor_row != actual.cursor_row)
    out << std::dec << "cursor (" << int{expected.cursor_column} << ", " << int{expected.cursor_row}
        << ") became (" << int{actual.cursor_column} << ", " << int{actual.cursor_row} << ")\n"
        << std::hex;
  if (expected.origin != actual.origin)
    out << "origin " << expected.origin << " became " << actual.origin << "\n";
  int listed = 0;
  for (size_t i = 0; i < expected.page.size() && i < actual.page.size(); ++i) {
    // A row takes 160 bytes, two per cell. Byte 485 is 5 bytes into row 3, hence cell (2, 3), and
    // being odd it is the attribute. Bytes from 4000 on give row 25 or more, below the visible
    // screen.
    if (expected.page[i] == actual.page[i] || listed++ >= 12) continue;
    out << std::dec << "page byte " << i << " (cell " << (i % 160) / 2 << ", " << i / 160 << ") "
        << std::hex << int{expected.page[i]} << " became " << int{actual.page[i]} << "\n";
  }
  return out.str() + pc::sim::ScreenPicture();
}

void PaintPattern() {
  const pc::FarPtr first = screen::CellAddress(0, 0, 0);
  for (uint32_t row = 0; row < kRows; ++row)
    for (uint32_t column = 0; column < kColumns; ++column) {
      // Row 2, column 5 gets 'a' + 11 = 'l' and attribute 0x10 + 37 = 0x35, stored as the word
      // 0x356C with the character in the low byte. The attributes stay within 0x10 to 0x6F.
      const auto character = static_cast<uint8_t>('a' + (column + 3 * row) % 26);
      const auto attribute = static_cast<uint8_t>(0x10 + (column * 7 + row) % 0x60);
      pc::PokeWord(pc::Advance(first, row * 160 + column * 2),
                   static_cast<uint16_t>(character | (attribute << 8)));
    }
}

}  // namespace testing_support
