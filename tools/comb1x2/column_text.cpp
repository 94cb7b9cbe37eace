/*
 * Reads columns from text, one a line, and writes them back in the same form. Each line is
 * trimmed, classified and packed, and reading stops at the first refusal, with the columns before
 * it still in the result.
 */
#include "comb1x2/column_text.h"

#include "comb1x2/fault_text.h"

namespace comb1x2 {

std::optional<screen::PackedColumn> ParseSigns(std::string_view text) {
  const screen::ParsedColumn parsed = screen::ParseColumnText(text);
  if (!parsed.valid) return std::nullopt;
  return parsed.column;
}

ParsedLine ParseColumnLine(std::string_view line) {
  // Only the end is trimmed: a '#' after a leading blank starts no comment, while a line of blanks
  // becomes empty and is skipped.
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

ReadColumns ReadColumnText(std::istream& in, size_t limit) {
  ReadColumns read;
  std::string line;
  for (uint64_t number = 1; std::getline(in, line); ++number) {
    const ParsedLine parsed = ParseColumnLine(line);
    if (parsed.kind == LineKind::kSkipped) continue;
    if (parsed.kind == LineKind::kRefused) {
      read.refusal = "línea " + Grouped(number) + ": no es una columna de 15 signos 1, X, 2";
      return read;
    }
    // Tested before the push, so with a limit of 3 the fourth column is refused, but comments
    // after the third still pass.
    if (read.columns.size() == limit) {
      read.refusal = "más de " + Grouped(limit) + " columnas";
      return read;
    }
    read.columns.push_back(parsed.column);
  }
  // The end of the input also stops getline; only bad() tells a read error from it.
  if (in.bad()) read.refusal = "no se pueden leer las columnas";
  return read;
}

}  // namespace comb1x2
