#pragma once
// How a command of the tool declares itself: its name, the words it takes, a table of its
// options and its help text. The tool parses every command line from the table, refuses bad
// usage with the command's usage text (status 2), and writes both the command's `--help` and its
// entry in the tool's usage from the same rows, so an option is declared in one place only.
//
// A command declares, in its own command_*.cpp:
//
//   std::string CheckLevel(const std::string& value);  // "" when good, else the usage error
//
//   constexpr OptionRow kLevelOptions[] = {
//       {.name = "--level", .value = "N", .check = CheckLevel,
//        .help = "the level, from 1 to 9"},                       // a value: --level 3, --level=3
//       {.name = "--json", .help = "one JSON object"},             // a flag: no value
//       {.name = "--quiet", .within = "--level"},                  // refused without --level
//   };
//
//   int RunLevel(const CommandLine& line, const ToolStreams& io);
//
//   extern const CommandForm kLevelCommand = {
//       .name = "level",
//       .run = RunLevel,
//       .words = "DIR",                                            // before the options
//       .word_count = {1, 1, "indique un directorio"},
//       .options = kLevelOptions,
//       .summary = "one line for the tool's list of commands",
//       .about = "The text under the synopsis, each line ending in \\n.\n",
//   };
//
// and adds `extern const CommandForm kLevelCommand;` to commands/commands.h and `&kLevelCommand`
// to the command table in tool.cpp (its place there is its place in the tool's usage).
//
// What the tool has done before `run` is called: `--help` or `-h` before any fault answered with
// the usage; an unknown option, a flag given a value (`--json=1`) or a value option without its
// value refused; the number of words checked against `word_count`; every given value passed
// through its row's check, in the order given; an option `within` another refused without it.
// So `run` reads `line.words` and `line.options` knowing they are well formed, and checks only
// what needs more than one value or a file.
//
// The usage text: "Uso: comb1x2 NAME WORDS [--opt VALUE] ... INPUT", wrapped before 80 columns
// under the first word, then `about`, then the rows that have a help line (name and value, the
// help at column 21; a '\n' in a help line goes on under it), then `closing`.
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comb1x2/tool.h"

namespace comb1x2 {

// "" when the value is good; else the message of the usage error (status 2).
using ValueCheck = std::string (*)(const std::string& value);

struct OptionRow {
  std::string_view name;         // "--type"
  std::string_view value = {};   // what the usage calls the value ("0|1"); empty: a flag
  ValueCheck check = nullptr;    // none: any value, or what `run` checks itself
  std::string_view help = {};    // its line in the command's list; empty: `about` explains it
  std::string_view within = {};  // the option it goes with: shown in its brackets, needs it
  bool Flag() const { return value.empty(); }
};

struct WordCount {
  size_t fewest = 0;
  size_t most = 0;
  std::string_view missing = {};  // the usage error when there are fewer or more
};

// A command line as the table read it.
struct CommandLine {
  std::vector<std::string> words;                             // in order
  std::map<std::string, std::optional<std::string>> options;  // "--type" -> "1"; a flag: nullopt
  bool Has(const std::string& option) const { return options.contains(option); }
  // Pre: Has(option) and the option takes a value.
  const std::string& Value(const std::string& option) const { return *options.at(option); }
  // Every value an option was given, in order (an option given again: its last in `options`).
  std::map<std::string, std::vector<std::string>> all_values;
  std::vector<std::string> Values(const std::string& option) const {
    const auto found = all_values.find(option);
    return found == all_values.end() ? std::vector<std::string>{} : found->second;
  }
};

using CommandRun = int (*)(const CommandLine& line, const ToolStreams& io);

struct CommandForm {
  std::string_view name;
  CommandRun run = nullptr;
  std::string_view words = {};  // the synopsis before the options: "DIR PARCIAL"
  WordCount word_count = {};
  std::span<const OptionRow> options = {};
  std::string_view input = {};    // the synopsis after them: "< columnas.txt"
  std::string_view summary = {};  // its line in the tool's list of commands
  std::string_view about = {};    // the help under the synopsis
  std::string_view closing = {};  // the help after the list of options
};

}  // namespace comb1x2
