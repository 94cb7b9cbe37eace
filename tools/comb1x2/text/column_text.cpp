#include "comb1x2/text/column_text.h"

#include <array>
#include <cstring>
#include <memory>

#include "comb1x2/text/fault_text.h"

namespace comb1x2 {
namespace {

constexpr size_t kBlockBytes = size_t{64} << 10;  // a pipe's whole buffer
constexpr char kNotAColumn[] = "no es una columna de 15 signos 1, X, 2";

// The sign code of each byte, with bit 2 set for a byte that is not a sign.
constexpr std::array<uint8_t, 256> kSignCodes = [] {
  std::array<uint8_t, 256> codes{};
  for (size_t c = 0; c < codes.size(); ++c) {
    const screen::SignCode code = screen::SignCodeOfCharacter(static_cast<uint8_t>(c));
    codes[c] = code == screen::kSignInvalid ? 4 : static_cast<uint8_t>(code);
  }
  return codes;
}();

// How many bytes the UTF-8 character that starts with this byte has; 0 for a byte no character
// starts with.
size_t Utf8Length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The text's lines one by one as blocks of it arrive. A line that a block's end cuts is kept
// only up to one byte past the longest line, which is enough to refuse and to show it.
struct LineSplitter {
  ReadColumns& read;
  size_t limit;
  uint64_t number = 0;
  std::string partial;
  bool partial_too_long = false;
  bool stopped = false;

  void Refuse(std::string_view line, const std::string& reason) {
    if (read.bad_line_count++ == 0) read.refusal = "línea " + Grouped(number) + ": " + reason;
    if (read.bad_lines.size() < kShownBadLines)
      read.bad_lines.push_back({number, ShownLine(line), reason});
  }

  void TakeLine(std::string_view line, bool too_long) {
    ++number;
    if (too_long) return Refuse(line, "tiene más de " + Grouped(kLongestInputLine) + " bytes");
    const ParsedLine parsed = ParseColumnLine(line);
    if (parsed.kind == LineKind::kSkipped) return;
    if (parsed.kind == LineKind::kRefused) return Refuse(line, kNotAColumn);
    if (read.columns.size() == limit) {
      read.refusal = "más de " + Grouped(limit) + " columnas";
      stopped = true;
      return;
    }
    read.columns.push_back(parsed.column);
  }

  void KeepPart(std::string_view piece) {
    if (partial.size() + piece.size() > kLongestInputLine) partial_too_long = true;
    partial.append(piece.substr(0, std::min(piece.size(), kLongestInputLine + 1 - partial.size())));
  }

  // The common line, 15 signs and its end with an optional '-' in front, read straight from the
  // block: the bytes it took, or 0 to leave the line to the general path (which also refuses it).
  size_t TakePlainColumn(std::string_view block) {
    const size_t first = block.front() == '-' ? 1 : 0;
    if (block.size() < first + screen::kMatches + 1 || block[first + screen::kMatches] != '\n')
      return 0;
    if (read.columns.size() == limit) return 0;
    screen::PackedColumn column = 0;
    uint8_t codes = 0;
    for (int m = 0; m < screen::kMatches; ++m) {
      const uint8_t code = kSignCodes[static_cast<uint8_t>(block[first + m])];
      codes |= code;
      column |= static_cast<screen::PackedColumn>(code & 3) << (2 * m);
    }
    if ((codes & 4) != 0) return 0;
    ++number;
    read.columns.push_back(first == 1 ? column | screen::kExclusionMark : column);
    return first + screen::kMatches + 1;
  }

  void TakeBlock(std::string_view block) {
    while (!block.empty() && !stopped) {
      if (partial.empty() && !partial_too_long) {
        if (const size_t taken = TakePlainColumn(block); taken != 0) {
          block.remove_prefix(taken);
          continue;
        }
      }
      const void* end = std::memchr(block.data(), '\n', block.size());
      const size_t length =
          end ? static_cast<size_t>(static_cast<const char*>(end) - block.data()) : block.size();
      if (end && partial.empty() && !partial_too_long) {
        TakeLine(block.substr(0, length), length > kLongestInputLine);
      } else {
        KeepPart(block.substr(0, length));
        if (end) TakeLastPart();
      }
      block.remove_prefix(end ? length + 1 : length);
    }
  }

  void TakeLastPart() {
    TakeLine(partial, partial_too_long);
    partial.clear();
    partial_too_long = false;
  }
};

}  // namespace

std::optional<screen::PackedColumn> ParseSigns(std::string_view text) {
  const screen::ParsedColumn parsed = screen::ParseColumnText(text);
  if (!parsed.valid) return std::nullopt;
  return parsed.column;
}

ParsedLine ParseColumnLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.remove_suffix(1);
  if (line.empty() || line.front() == '#') return {};
  const bool excluded = line.front() == '-';
  if (excluded) line.remove_prefix(1);
  const auto column = ParseSigns(line);
  if (!column) return {LineKind::kRefused, 0};
  return {LineKind::kColumn, *column | (excluded ? screen::kExclusionMark : 0)};
}

std::string ColumnLine(screen::PackedColumn column) {
  const auto signs = screen::ColumnText(column);
  std::string line = screen::IsExcluded(column) ? "-" : "";
  line.append(signs.begin(), signs.end());
  return line;
}

std::string ShownLine(std::string_view line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  size_t characters = 0;
  for (size_t at = 0; at < line.size(); ++characters) {
    if (characters == kShownCharacters) return shown + "…";
    const uint8_t byte = static_cast<uint8_t>(line[at]);
    size_t length = Utf8Length(byte);
    for (size_t i = 1; i < length; ++i)
      if (at + i >= line.size() || (static_cast<uint8_t>(line[at + i]) & 0xC0) != 0x80) length = 0;
    if (byte == '\\') {
      shown += "\\\\";
    } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
      length = 1;
    } else {
      shown.append(line.substr(at, length));
    }
    at += length;
  }
  return shown;
}

ReadColumns ReadColumnText(std::istream& in, size_t limit) {
  ReadColumns read;
  LineSplitter lines{read, limit, 0, {}, false, false};
  // Not cleared first: only the bytes read are looked at, and a short text touches few pages.
  const auto block = std::make_unique_for_overwrite<char[]>(kBlockBytes);
  while (!lines.stopped && in) {
    in.read(block.get(), static_cast<std::streamsize>(kBlockBytes));
    const size_t got = static_cast<size_t>(in.gcount());
    if (got == 0) break;
    lines.TakeBlock(std::string_view(block.get(), got));
  }
  if (in.bad()) {
    read.refusal = "no se pueden leer las columnas";
    return read;
  }
  if (!lines.stopped && (!lines.partial.empty() || lines.partial_too_long)) lines.TakeLastPart();
  return read;
}

}  // namespace comb1x2
