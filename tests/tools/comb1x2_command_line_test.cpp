// The command line read by a command's table of options, and the usage written from it, on a
// small command of the test's own.
#include <gtest/gtest.h>

#include <sstream>

#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/usage.h"

namespace comb1x2 {
namespace {

// An empty string means that the value is good; otherwise the text is the error to show. Requiring
// a length of one refuses both "" and "10", whose first character alone would pass.
std::string CheckLevel(const std::string& value) {
  return value.size() == 1 && value[0] >= '1' && value[0] <= '9' ? "" : "--level va de 1 a 9";
}

int RunNothing(const CommandLine&, const ToolStreams&) { return kExitDone; }

// An option with a .value takes one, and that text is its placeholder in the usage; without it the
// option is a plain flag. A .within names the option that must be on the line too, so --quiet
// alone is a fault.
constexpr OptionRow kTestOptions[] = {
    {.name = "--level", .value = "N", .check = CheckLevel, .help = "el nivel, de 1 a 9"},
    {.name = "--json"},
    {.name = "--name", .value = "TEXTO"},
    {.name = "--quiet", .within = "--level"},
};

// The message in .word_count serves both for too few words and for too many.
constexpr CommandForm kTestCommand = {
    .name = "probe",
    .run = RunNothing,
    .words = "DIR [MÁS]",
    .word_count = {1, 2, "indique un directorio"},
    .options = kTestOptions,
};

// Fields with defaults let a case stop at the last one it needs. An option with no value maps to
// nullopt, which differs from the empty string that "--name=" gives.
struct LineCase {
  Arguments arguments;
  std::string error;  // "" when the line is good
  std::vector<std::string> words = {};
  std::map<std::string, std::optional<std::string>> options = {};
  bool help = false;
};

TEST(Comb1x2CommandLine, TheTableDecidesWhatIsAWordAnOptionAndAFault) {
  // A lone "-" is a word. An option that needs a value takes the next argument even if it looks
  // like an option, so "--name --json" sets the name to "--json"; "--name=a=b" is split at the
  // first equals sign. Help lifts the demand for words but not the fault of an unknown option.
  // Reading stops at that fault, so a --help after it is not seen and one before it is.
  const std::vector<LineCase> cases = {
      {{"dir"}, "", {"dir"}},
      {{"dir", "-", "--json"}, "", {"dir", "-"}, {{"--json", std::nullopt}}},
      {{"--level", "3", "dir"}, "", {"dir"}, {{"--level", "3"}}},
      {{"dir", "--name=a=b"}, "", {"dir"}, {{"--name", "a=b"}}},
      {{"dir", "--name", "--json"}, "", {"dir"}, {{"--name", "--json"}}},
      {{"dir", "--name="}, "", {"dir"}, {{"--name", ""}}},
      {{"dir", "--level", "2", "--quiet"},
       "",
       {"dir"},
       {{"--level", "2"}, {"--quiet", std::nullopt}}},
      {{"dir", "--loud"}, "opción desconocida --loud"},
      {{"dir", "-x"}, "opción desconocida -x"},
      {{"dir", "--loud=1"}, "opción desconocida --loud"},
      {{"dir", "--json=1"}, "--json no lleva valor"},
      {{"dir", "--level"}, "falta el valor de --level"},
      {{}, "indique un directorio"},
      {{"a", "b", "c"}, "indique un directorio"},
      {{"dir", "--level", "0"}, "--level va de 1 a 9"},
      {{"dir", "--level=10"}, "--level va de 1 a 9"},
      {{"dir", "--quiet"}, "--quiet va con --level"},
      // The words are counted before the values are checked.
      {{"--level", "0"}, "indique un directorio"},
      {{"dir", "--help"}, "", {"dir"}, {}, true},
      {{"-h"}, "", {}, {}, true},
      {{"dir", "--help", "--loud"}, "opción desconocida --loud", {"dir"}, {}, true},
      {{"dir", "--loud", "--help"}, "opción desconocida --loud"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ReadCommandLine read = ReadArguments(kTestCommand, c.arguments);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.help, c.help);
    // Words and options are compared for good lines only; what a faulty line leaves in them is not
    // part of the contract tested here.
    if (!c.error.empty()) continue;
    EXPECT_EQ(read.line.words, c.words);
    EXPECT_EQ(read.line.options, c.options);
  }
}

TEST(Comb1x2CommandLine, HelpComesBeforeTheFaultsAndTheRun) {
  std::istringstream in;
  std::ostringstream out, err;
  const ToolStreams io{in, out, err};
  // Its run function fails the test if it is ever called, since neither line below may reach it.
  const CommandForm never_run = {.name = "probe",
                                 .run =
                                     [](const CommandLine&, const ToolStreams&) {
                                       ADD_FAILURE() << "run";
                                       return kExitDone;
                                     },
                                 .word_count = {1, 1, "indique un directorio"},
                                 .options = kTestOptions};
  // The line has no word and its level is out of range, yet help wins over both faults.
  EXPECT_EQ(RunCommand(never_run, {"--help", "--level", "0"}, io), kExitDone);
  EXPECT_EQ(RunCommand(never_run, {"dir", "--level", "0"}, io), kExitUsage);
  // Both calls share this stream, so finding the fault at position 0 also shows that the help
  // wrote nothing to the error output.
  EXPECT_EQ(err.str().rfind("comb1x2: --level va de 1 a 9\nUso: comb1x2 ", 0), 0u) << err.str();
}

TEST(Comb1x2CommandLine, TheUsageIsWrittenFromTheTable) {
  // Static because the constexpr form below refers to this table, and a constant may refer only to
  // objects with static storage.
  static constexpr OptionRow kLongOptions[] = {
      {.name = "--level", .value = "N", .help = "el nivel, de 1 a 9"},
      {.name = "--quiet", .within = "--level"},
      {.name = "--very-long-option-name", .value = "VALOR", .help = "una\nen dos líneas"},
      {.name = "--año", .value = "AÑO"},
      {.name = "--flag"},
  };
  constexpr CommandForm kLong = {.name = "probe",
                                 .words = "DIR",
                                 .options = kLongOptions,
                                 .input = "< entrada.txt",
                                 .about = "Lo que hace.\n",
                                 .closing = "Al final.\n"};
  // An option tied to another is written inside its brackets. The first line would reach 88
  // characters with [--año AÑO], so it breaks there and goes on under the first word, 19
  // characters in. Help text starts after 21 characters; an option too long for that gets two
  // spaces instead, and the later lines of its help return to the common margin. Options without
  // help appear in the first lines only.
  EXPECT_EQ(CommandUsage(kLong),
            "Uso: comb1x2 probe DIR [--level N [--quiet]] [--very-long-option-name VALOR]\n"
            "                   [--año AÑO] [--flag] < entrada.txt\n"
            "Lo que hace.\n"
            "  --level N          el nivel, de 1 a 9\n"
            "  --very-long-option-name VALOR  una\n"
            "                     en dos líneas\n"
            "Al final.\n");
}

}  // namespace
}  // namespace comb1x2
