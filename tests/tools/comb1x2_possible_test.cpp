// comb1x2 possible as the organiser runs it: which view it prints for how many unknown
// matches, the summary's text, --odds and --results-for, and what it refuses and why.
#include <gtest/gtest.h>

#include <fstream>

#include "comb1x2/scoring/possible_results.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/tool.h"
#include "support/combination_fixtures.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;
using screen::PackedColumn;
using testing_support::ScratchFolder;
using testing_support::Tool;
using testing_support::ToolRun;

// Each test builds a combination in its own scratch folder, runs the possible command on it and
// compares status, standard output and standard error with values written out here. Small
// combinations are scored by hand, so the exact text and figures can be checked. Larger generated
// ones serve to see which view is chosen and to compare possible with scrutinize, result by
// result. Build has to come before a run of possible, as it fills the folder that the run reads.
struct Built {
  ScratchFolder folder;
  std::string dir() const { return folder.path.string(); }
};

// Gives the columns in the form that build takes on standard input, one to a line; an empty list
// gives empty text.
std::string TextOf(const std::vector<PackedColumn>& columns) {
  std::string text;
  for (PackedColumn c : columns) text += ColumnLine(c) + "\n";
  return text;
}

// The build's own error text is shown if it fails. ASSERT_EQ leaves only this helper, which must
// return void for that reason: the calling test is marked as failed but goes on with a folder that
// was not built.
void Build(const Built& built, const std::string& columns) {
  const ToolRun run = Tool({"build", built.dir()}, columns);
  ASSERT_EQ(run.status, kExitDone) << run.err;
}

// Three columns: all "1"; "X" in match 15; "X" in match 1. With matches 14 and 15 unknown the
// nine results can be scored by hand.
constexpr const char* kThreeColumns = "111111111111111\n11111111111111X\nX11111111111111\n";
constexpr const char* kLastTwoUnknown = "1111111111111??";

// Hits from 14 down are counted over the first 14 matches, and match 15 matters only for category
// 15. With match 14 "1", the first two columns have 14 hits whatever match 15 is: 3 results, 6
// columns, 6/9 = 0.67 on average. A column with 15 is therefore counted under 14 too, and the
// averages add up to 29/9, more than the three columns. For 13 hits, two columns in six results
// and one in the other three make 15/9 = 1.67.
TEST(Comb1x2PossibleSummary, TellsEachCategoryInTheToolsWords) {
  Built built;
  Build(built, kThreeColumns);
  const ToolRun run = Tool({"possible", built.dir(), kLastTwoUnknown, "--summary"});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  // Among results with the same number of columns, the first in the order 1, X, 2 is named, with
  // match 15 changing fastest: for 13 hits that is match 14 "X" and match 15 "1". A category that
  // no result reaches has no "como mucho" line.
  EXPECT_EQ(run.out,
            "2 partidos por jugar: 9 resultados posibles, cada signo igual de probable\n"
            "15 aciertos: posible en 2 de 9 resultados (22,22 %)\n"
            "    como mucho 1 columna, con 111111111111111\n"
            "    de media 0,22 columnas\n"
            "14 aciertos: posible en 3 de 9 resultados (33,33 %)\n"
            "    como mucho 2 columnas, con 111111111111111\n"
            "    de media 0,67 columnas\n"
            "13 aciertos: posible en 9 de 9 resultados (100,00 %)\n"
            "    como mucho 2 columnas, con 1111111111111X1\n"
            "    de media 1,67 columnas\n"
            "12 aciertos: posible en 6 de 9 resultados (66,67 %)\n"
            "    como mucho 1 columna, con 1111111111111X1\n"
            "    de media 0,67 columnas\n"
            "11 aciertos: posible en 0 de 9 resultados (0,00 %)\n"
            "    de media 0,00 columnas\n"
            "10 aciertos: posible en 0 de 9 resultados (0,00 %)\n"
            "    de media 0,00 columnas\n");

  // JSON gives the averages unrounded, 2/9 and 15/9, where the text has two decimals. rfind from
  // position 0 compares only the start of the output, so the middle categories are left to the two
  // searches for fragments.
  const ToolRun json = Tool({"possible", built.dir(), kLastTwoUnknown, "--summary", "--json"});
  ASSERT_EQ(json.status, kExitDone) << json.err;
  EXPECT_EQ(json.out.rfind(R"({"unknown": 2, "results": 9, "even_odds": true, "categories": [)"
                           R"({"hits": 15, "results_reached": 2, "most_columns": 1, )"
                           R"("most_columns_result": "111111111111111", "average_columns": )"
                           R"(0.2222222222222222}, )",
                           0),
            0u)
      << json.out;
  EXPECT_NE(json.out.find(R"("average_columns": 1.6666666666666667})"), std::string::npos)
      << json.out;
  // A category out of reach keeps its entry, with null in place of a result, so a reader of the
  // JSON finds it in the list. The closing brackets in the fragment also prove that 10 is the last
  // category.
  EXPECT_NE(json.out.find(R"({"hits": 10, "results_reached": 0, "most_columns": 0, )"
                          R"("most_columns_result": null, "average_columns": 0}]})"),
            std::string::npos)
      << json.out;
}

TEST(Comb1x2PossibleSummary, OddsWeighTheAveragesAndResultsForListsTheBest) {
  Built built;
  Build(built, kThreeColumns);
  // 15 hits: match 14 "1" and match 15 "1" or "X": 0.5 * 0.9. 14 hits: two columns when
  // match 14 is "1".
  const std::string odds = "# the last two matches\n14: 0.5 0,25 0.25\n\n15: 0.6 0.3 0.1  # 2\n";
  // The odds text mixes a decimal comma with points, a comment line, a blank line and a comment
  // after the figures, and all of it has to be accepted. The dash takes the odds from standard
  // input.
  const ToolRun run =
      Tool({"possible", built.dir(), kLastTwoUnknown, "--odds", "-", "--results-for", "15"}, odds);
  ASSERT_EQ(run.status, kExitDone) << run.err;
  // --results-for keeps only the category asked for in the summary. The odds change the average,
  // 0.5 * 0.6 + 0.5 * 0.3 = 0.45, but not the count of results, which is still 2 of 9.
  EXPECT_EQ(run.out,
            "2 partidos por jugar: 9 resultados posibles, con las probabilidades dadas\n"
            "15 aciertos: posible en 2 de 9 resultados (22,22 %)\n"
            "    como mucho 1 columna, con 111111111111111\n"
            "    de media 0,45 columnas\n"
            "Resultado            Columnas\n"
            "111111111111111             1\n"
            "11111111111111X             1\n");
  // Nine results have some column with 13 hits: six have two columns and three have one. The list
  // goes from most columns to fewest, with ties in the order of the results, so a limit of 2
  // leaves the two that begin with "X" in match 14.
  const ToolRun cut = Tool(
      {"possible", built.dir(), kLastTwoUnknown, "--results-for", "13", "--limit", "2", "--json"});
  ASSERT_EQ(cut.status, kExitDone) << cut.err;
  EXPECT_NE(cut.out.find(R"("results_for": {"hits": 13, "limit": 2, "results": [)"
                         R"({"result": "1111111111111X1", "columns": 2}, )"
                         R"({"result": "1111111111111XX", "columns": 2}]}})"),
            std::string::npos)
      << cut.out;
  // The text says how many results the limit left out, 9 - 2 = 7. The limit is joined with an
  // equals sign here, so both ways of writing the option are covered.
  const ToolRun text =
      Tool({"possible", built.dir(), kLastTwoUnknown, "--results-for", "13", "--limit=2"});
  EXPECT_NE(text.out.find("... y 7 resultados más con 13 aciertos\n"), std::string::npos)
      << text.out;
}

TEST(Comb1x2PossibleSummary, TheViewFollowsTheUnknownMatchesAndTheOptions) {
  Built built;
  Build(built, TextOf(testing_support::SampleColumns(500, 9)));
  struct Case {
    std::vector<std::string> options;
    const char* partial;
    const char* starts;
  };
  // Six unknown matches (3^6 = 729 results) still give a row for each result, and seven (3^7 =
  // 2,187) give the summary. --all, --summary, --odds and --results-for override that choice, even
  // with no unknown match at all. The --odds case has empty input: a list without odds is
  // accepted, and the heading still speaks of given odds. The last case goes through all 3^15
  // results.
  const Case cases[] = {
      {{}, "1X21X2??????1X2", "Resultado        "},
      {{"--json"}, "1X21X2??????1X2", "[{\"winning\": \"1X21X2111111"},
      {{}, "1X21X2???????X2", "7 partidos por jugar: 2.187 resultados posibles"},
      {{"--json"}, "1X21X2???????X2", "{\"unknown\": 7, \"results\": 2187, "},
      {{"--all"}, "1X21X2???????X2", "Resultado        "},
      {{"--summary"}, "1X21X21X21X21X2", "0 partidos por jugar: 1 resultado posible"},
      {{"--odds", "-"}, "1X21X2??????1X2", "6 partidos por jugar: 729 resultados posibles, con"},
      {{"--results-for", "10"}, "???????????????", "15 partidos por jugar: 14.348.907 result"},
  };
  for (const Case& c : cases) {
    Arguments arguments = {"possible", built.dir(), c.partial};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ToolRun run = Tool(arguments, "");
    ASSERT_EQ(run.status, kExitDone) << c.partial << ": " << run.err;
    // Only the beginning is compared, which is enough to tell the views apart; on a failure the
    // message shows that beginning and not thousands of rows.
    EXPECT_EQ(run.out.substr(0, std::string(c.starts).size()), c.starts) << c.partial;
  }
  // --all beyond six: a line for every result.
  const ToolRun all = Tool({"possible", built.dir(), "1X21X2???????X2", "--all"});
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 2187 + 1);
}

// The rows of --all beyond six agree with a scrutiny of each result through --results.
TEST(Comb1x2PossibleSummary, AllRowsBeyondSixAgreeWithAScrutinyOfEachResult) {
  Built built;
  std::vector<PackedColumn> columns = testing_support::SampleColumns(3000, 12);
  const PackedColumn centre = *ParseSigns("1X21X21X21X21X2");
  // Every other column becomes a near copy of the centre, which is itself one of the results of
  // the partial column, so that the high categories have columns to count. Column i gets i % 5
  // signs set, in places three apart and so distinct: for i = 4 they are 10, 7, 4 and 1, with
  // codes 1, 0, 2 and 1. Where i is a multiple of 10 the centre stays as it is.
  for (size_t i = 0; i < columns.size(); i += 2) {
    PackedColumn c = centre;
    for (size_t flips = i % 5; flips > 0; --flips)
      c = screen::WithSign(c, static_cast<int>((i * 7 + flips * 3) % 15),
                           static_cast<screen::SignCode>(flips % 3));
    columns[i] = c;
  }
  Build(built, TextOf(columns));
  const char* partial = "1X?1?2???1X?1?2";  // seven, match 15 known
  const ScratchFolder list;
  const fs::path file = list.path / "todas.txt";
  std::ofstream out(file);
  for (PackedColumn c : Completions(*ParsePartialColumn(partial))) out << ColumnLine(c) << "\n";
  // Closed before the tool runs, or the last rows could still be in the stream's buffer and
  // missing from the file.
  out.close();
  const ToolRun scrutiny = Tool({"scrutinize", built.dir(), "--results", file.string(), "--json"});
  const ToolRun possible = Tool({"possible", built.dir(), partial, "--all", "--json"});
  ASSERT_EQ(possible.status, kExitDone) << possible.err;
  size_t rows = 0;
  // Rows are paired by their result and not by position, so the two commands may order them
  // differently. The 30 characters are 12 of key, 17 of quoted result and the one after it. Each
  // count is the first with its key after the start of the row, and stoul stops at the character
  // that ends the number.
  for (size_t at = 0; (at = possible.out.find("{\"winning\": ", at)) != std::string::npos;
       ++at, ++rows) {
    const std::string winning = possible.out.substr(at, 30);
    const size_t there = scrutiny.out.find(winning);
    ASSERT_NE(there, std::string::npos) << winning;
    for (int hits = 15; hits >= 10; --hits) {
      const std::string key = "\"" + std::to_string(hits) + "\": ";
      EXPECT_EQ(std::stoul(possible.out.substr(possible.out.find(key, at) + key.size())),
                std::stoul(scrutiny.out.substr(scrutiny.out.find(key, there) + key.size())))
          << winning << ", " << hits;
    }
  }
  // Without this count the loop would pass with no row found, or with some missing.
  EXPECT_EQ(rows, 2187u);
}

TEST(Comb1x2PossibleRefusals, EachWithItsReasonAndStatus) {
  Built built;
  Build(built, kThreeColumns);
  struct Case {
    std::vector<std::string> arguments;  // after DIR
    std::string input;                   // the odds, on standard input
    int status;
    const char* reason;
  };
  const Case cases[] = {
      {{"1X21X21X21X21X21"}, "", kExitUsage, "la columna parcial tiene 16 signos (debe tener 15)"},
      {{"1X21X21X21X21X"}, "", kExitUsage, "tiene 14 signos"},
      {{"?"}, "", kExitUsage, "la columna parcial tiene 1 signo (debe tener 15)"},
      {{"1X21X2ñX21X21X2"}, "", kExitUsage, "signo no válido en el partido 7"},
      {{"1X2Y1X21X21X21X"}, "", kExitUsage, "signo «Y» no válido en el partido 4"},
      {{"1X2?1X21X21X21\t"}, "", kExitUsage, "signo no válido en el partido 15"},
      {{kLastTwoUnknown, "--odds", "-"},
       "14: 0.5 0.5 0.5\n",
       kExitRefused,
       "la entrada estándar, línea 1: las probabilidades suman 1,5 (deben sumar 1)"},
      {{kLastTwoUnknown, "--odds", "-"}, "14: 0.4 0.4 0.198\n", kExitRefused, "suman 0,998"},
      {{kLastTwoUnknown, "--odds", "-"},
       "# c\n15: -0.1 0.6 0.5\n",
       kExitRefused,
       "línea 2: probabilidad negativa"},
      {{kLastTwoUnknown, "--odds", "-"},
       "3: 0.3 0.3 0.4\n",
       kExitRefused,
       "línea 1: el partido 3 ya tiene resultado"},
      {{kLastTwoUnknown, "--odds", "-"},
       "14: 0.3 0.3 0.4\n#\n14: 0.3 0.3 0.4\n",
       kExitRefused,
       "línea 3: el partido 14 ya tiene probabilidades en la línea 1"},
      {{kLastTwoUnknown, "--odds", "-"},
       "16: 0.3 0.3 0.4\n",
       kExitRefused,
       "no hay partido 16 (son del 1 al 15)"},
      {{kLastTwoUnknown, "--odds", "-"},
       "14 0.3 0.3 0.4\n",
       kExitRefused,
       "línea 1: debe ser «partido: P1 PX P2»"},
      {{kLastTwoUnknown, "--odds", "-"}, "14: 0.3 0.3\n", kExitRefused, "debe ser"},
      {{kLastTwoUnknown, "--odds", "-"}, "14: 0.3 0.3 0.4 0.1\n", kExitRefused, "debe ser"},
      {{kLastTwoUnknown, "--odds", "-"}, "14: nan 0.3 0.4\n", kExitRefused, "debe ser"},
      {{kLastTwoUnknown, "--odds", "-"},
       std::string(2000, '#') + "\n",
       kExitRefused,
       "línea 1: más de 1.024 bytes"},
      {{kLastTwoUnknown, "--odds", "no-such-file"}, "", kExitRefused, "no se puede leer"},
      {{kLastTwoUnknown, "--all", "--summary"}, "", kExitUsage, "no van juntas"},
      {{kLastTwoUnknown, "--all", "--odds", "-"}, "", kExitUsage, "no va con --all"},
      {{kLastTwoUnknown, "--limit", "3"}, "", kExitUsage, "--limit va con --results-for"},
      {{kLastTwoUnknown, "--results-for", "9"}, "", kExitUsage, "--results-for va de 10 a 15"},
      {{kLastTwoUnknown, "--results-for", "16"}, "", kExitUsage, "--results-for va de 10 a 15"},
      {{kLastTwoUnknown, "--results-for", "14", "--limit", "0"}, "", kExitUsage, "--limit es"},
      {{kLastTwoUnknown, "--results-for", "14", "--limit", "-3"}, "", kExitUsage, "--limit es"},
  };
  for (const Case& c : cases) {
    Arguments arguments = {"possible", built.dir()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ToolRun run = Tool(arguments, c.input);
    EXPECT_EQ(run.status, c.status) << c.arguments[0] << " " << c.input;
    // The reasons are fragments, so they are searched for anywhere in the error text.
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.reason << " in: " << run.err;
    // A refused run prints nothing on standard output, so a program that reads it never takes part
    // of an answer for a whole one.
    EXPECT_EQ(run.out, "") << c.reason;
  }
}

}  // namespace
}  // namespace comb1x2
