// The organiser's commands of the tool: the prized columns, several results in one pass, the
// prizes still possible with unknown matches, the statistics and the fingerprint.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "comb1x2/combination/combination_builder.h"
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

constexpr const char* kWinning = "1X21X21X21X21X2";
// Read when the program starts. The optional is dereferenced unchecked, so kWinning has to remain
// a valid column.
const PackedColumn kWinner = *ParseSigns(kWinning);

// Moves one match to the next sign in the circle 1, X, 2, so the result always differs from what
// was there. A second flip of the same match still differs from the original and a third restores
// it.
PackedColumn Flip(PackedColumn c, int match) {
  return screen::WithSign(c, match,
                          static_cast<screen::SignCode>((screen::SignOfMatch(c, match) + 1) % 3));
}

// Two files: random columns far from the winner, and planted near it.
std::vector<PackedColumn> PlantedCombination() {
  // One full file of 16,320 columns and 9 more in a second, so that positions are tested on both
  // sides of the change of file.
  std::vector<PackedColumn> columns = testing_support::SampleColumns(16320 + 9, 77);
  for (auto& c : columns) {
    if (screen::IsExcluded(c)) continue;
    // Only a sign equal to the winner's is turned; turning one that already differs could make it
    // a hit. With matches 1 to 6 wrong, at most 8 of the first 14 can be right.
    for (int m = 0; m < 6; ++m)
      if (screen::SignOfMatch(c, m) == screen::SignOfMatch(kWinner, m))
        c = Flip(c, m);  // at most 8 hits
  }
  // Planted after the loop, which would otherwise push these columns away from the winner.
  // Positions count from 1 in each file, so index 2 is position 3 and index 16,324 is position 5
  // of file 001.
  columns[2] = kWinner;                                         // 000, position 3: 15
  columns[100] = Flip(kWinner, 14);                             // 000, 101: 14
  columns[16320 + 4] = Flip(Flip(kWinner, 0), 13);              // 001, 5: 12
  columns[16320 + 8] = kWinner;                                 // 001, 9 (the last column): 15
  columns[16320 + 6] = kWinner | screen::kExclusionMark;        // an excluded copy: never listed
  // Match 15 is right here but adds nothing, since it counts only when the other 14 are right.
  // Four misses among those 14 therefore give 10 hits and not 11.
  columns[500] = Flip(Flip(Flip(Flip(kWinner, 2), 5), 8), 11);  // 000, 501: 10
  return columns;
}

std::string TextOf(const std::vector<PackedColumn>& columns) {
  std::string text;
  for (PackedColumn c : columns) text += ColumnLine(c) + "\n";
  return text;
}

// Holds the scratch folder by value, so the folder lasts as long as the test's variable.
struct Built {
  ScratchFolder folder;
  std::string dir() const { return folder.path.string(); }
};

// Returns nothing because ASSERT_EQ needs a void function. A failure leaves this function only,
// and the calling test goes on.
void Build(const Built& built, const std::vector<PackedColumn>& columns) {
  const ToolRun run = Tool({"build", built.dir()}, TextOf(columns));
  ASSERT_EQ(run.status, kExitDone) << run.err;
}

TEST(Comb1x2Prized, ListsTheWinnersInFileOrderAndNeverAnExcludedOne) {
  Built built;
  Build(built, PlantedCombination());
  struct Case {
    const char* min_hits;
    std::string json;
  };
  const std::string p15a = R"({"file": 0, "position": 3, "column": "1X21X21X21X21X2", "hits": 15})";
  const std::string p14 =
      R"({"file": 0, "position": 101, "column": "1X21X21X21X21X1", "hits": 14})";
  const std::string p10 =
      R"({"file": 0, "position": 501, "column": "1X11X11X11X11X2", "hits": 10})";
  const std::string p12 = R"({"file": 1, "position": 5, "column": "XX21X21X21X2122", "hits": 12})";
  const std::string p15b = R"({"file": 1, "position": 9, "column": "1X21X21X21X21X2", "hits": 15})";
  // The order is by file and then by position, not by hits: the 10 at position 501 of file 0 comes
  // before the 12 and the 15 of file 1. Each lower minimum adds to the list without moving the
  // others.
  const Case cases[] = {
      {"15", "[" + p15a + ", " + p15b + "]"},
      {"14", "[" + p15a + ", " + p14 + ", " + p15b + "]"},
      {"12", "[" + p15a + ", " + p14 + ", " + p12 + ", " + p15b + "]"},
      {"10", "[" + p15a + ", " + p14 + ", " + p10 + ", " + p12 + ", " + p15b + "]"},
  };
  for (const Case& c : cases) {
    const ToolRun run =
        Tool({"scrutinize", built.dir(), kWinning, "--prized", c.min_hits, "--json"});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    const size_t at = run.out.find("\"prized\": ");
    ASSERT_NE(at, std::string::npos) << run.out;
    // The key and its colon and space take 10 characters. The list is the last member of the
    // object, so the 2 characters dropped at the end are the closing brace and the newline.
    EXPECT_EQ(run.out.substr(at + 10, run.out.size() - at - 10 - 2), c.json)
        << "--prized " << c.min_hits;
  }
  const ToolRun text = Tool({"scrutinize", built.dir(), kWinning, "--prized", "15"});
  EXPECT_NE(text.out.find("Columnas con 15 o más aciertos: 2\n"
                          "  Fichero   Columna  Signos           Aciertos\n"
                          "  000            3  1X21X21X21X21X2        15\n"
                          "  001            9  1X21X21X21X21X2        15\n"),
            std::string::npos)
      << text.out;
  // The minimum runs from 10 to 15. Both neighbours, a number with a letter after it and an empty
  // value are faults of usage.
  for (const char* bad : {"9", "16", "1x", ""})
    EXPECT_EQ(Tool({"scrutinize", built.dir(), kWinning, "--prized", bad}).status, kExitUsage)
        << bad;
}

TEST(Comb1x2Prized, TheListAgreesWithTheCountOnRandomColumns) {
  Built built;
  Build(built, testing_support::SampleColumns(3 * 16320, 9));
  const ToolRun run =
      Tool({"scrutinize", built.dir(), "111111111111111", "--prized", "10", "--json"});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  // Every listed column counts in its category, and each category has as many as listed.
  int listed[16] = {};
  // Tallies the listed columns by their hits. The label is 8 characters long, so the number starts
  // 8 after it, and the search goes on from there.
  for (size_t at = 0; (at = run.out.find("\"hits\": ", at)) != std::string::npos; at += 8)
    ++listed[std::stoi(run.out.substr(at + 8))];
  for (int hits = 10; hits <= 15; ++hits) {
    const std::string key = "\"" + std::to_string(hits) + "\": ";
    const size_t at = run.out.find(key);
    const int counted = std::stoi(run.out.substr(at + key.size()));
    // The count for 14 includes the columns with 15, while the list shows each column once with
    // its own hits, so the two tallies are added for that category.
    const int expected = hits == 14 ? listed[14] + listed[15] : listed[hits];
    EXPECT_EQ(counted, expected) << hits << " hits";
  }
  EXPECT_GT(listed[10], 0);  // the sample is large enough for the check to mean something
}

TEST(Comb1x2SeveralResults, OnePassGivesWhatOneScrutinyEachGives) {
  Built built;
  Build(built, PlantedCombination());
  const std::vector<std::string> results = {kWinning, "XXXXXXXXXXXXXXX", "1X21X21X21X21X1",
                                            "222222222222222"};
  std::string expected = "[";
  for (const std::string& winning : results) {
    const ToolRun one = Tool({"scrutinize", built.dir(), winning, "--json"});
    ASSERT_EQ(one.status, kExitDone);
    // Builds the expected text from the single runs. Dropping the first character and the last
    // takes away the opening brace and the newline but keeps the closing brace, so the winning
    // column can be put in front as the first member. The size is above 1 once an object has been
    // added, which is when a comma is needed.
    expected += (expected.size() > 1 ? ", " : "") + std::string("{\"winning\": \"") + winning +
                "\", " + one.out.substr(1, one.out.size() - 2);
  }
  expected += "]\n";
  Arguments together = {"scrutinize", built.dir()};
  together.insert(together.end(), results.begin(), results.end());
  together.push_back("--json");
  EXPECT_EQ(Tool(together).out, expected);

  const fs::path file = built.folder.path / "resultados.txt";
  // The comment and the blank line must be skipped without giving a result of their own, or the
  // output would differ from that of the same results given as words.
  std::ofstream(file) << "# jornada 12\n"
                      << results[0] << "\n\n"
                      << results[1] << "\n"
                      << results[2] << "\n"
                      << results[3] << "\n";
  EXPECT_EQ(Tool({"scrutinize", built.dir(), "--results", file.string(), "--json"}).out, expected);

  std::ofstream(file) << kWinning << "\n1X21X21X21X21X\n";
  const ToolRun bad = Tool({"scrutinize", built.dir(), "--results", file.string()});
  EXPECT_EQ(bad.status, kExitRefused);
  EXPECT_NE(bad.err.find("línea 2"), std::string::npos) << bad.err;
  EXPECT_EQ(
      Tool({"scrutinize", built.dir(), "--results", (built.folder.path / "no").string()}).status,
      kExitRefused);
}

// The 15-10 counts of each completion, through --results: one scrutiny per completion.
std::string ScrutinyOfEveryCompletion(const std::string& dir, const std::string& partial) {
  // A folder apart from the combination's, so that the list never lies among the files being read.
  const ScratchFolder list;
  const fs::path file = list.path / "todas.txt";
  std::ofstream out(file);
  for (PackedColumn c : Completions(*ParsePartialColumn(partial))) out << ColumnLine(c) << "\n";
  // The stream is still in scope when the tool runs, so it must be closed here or the last lines
  // could still be in its buffer.
  out.close();
  const ToolRun run = Tool({"scrutinize", dir, "--results", file.string(), "--json"});
  // Keep "winning" and the counts 15-10 of every object.
  std::string summary;
  // The text searched for is 13 characters long with the opening quote, and the 15 signs follow
  // it. Each count is then looked up from the start of this object, which finds its own keys
  // before those of the next.
  for (size_t at = 0; (at = run.out.find("{\"winning\": ", at)) != std::string::npos; ++at) {
    const std::string winning = run.out.substr(at + 13, 15);
    summary += winning + ":";
    for (int hits = 15; hits >= 10; --hits) {
      const std::string key = "\"" + std::to_string(hits) + "\": ";
      summary +=
          " " + std::to_string(std::stoul(run.out.substr(run.out.find(key, at) + key.size())));
    }
    summary += "\n";
  }
  return summary;
}

// Writes its rows in the same form as the summary above, so one string comparison covers the
// completions, their order and the six counts of each.
std::string PossibleSummary(const std::string& dir, const std::string& partial) {
  const ToolRun run = Tool({"possible", dir, partial, "--json"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  std::string summary;
  for (size_t at = 0; (at = run.out.find("{\"winning\": ", at)) != std::string::npos; ++at) {
    summary += run.out.substr(at + 13, 15) + ":";
    for (int hits = 15; hits >= 10; --hits) {
      const std::string key = "\"" + std::to_string(hits) + "\": ";
      summary +=
          " " + std::to_string(std::stoul(run.out.substr(run.out.find(key, at) + key.size())));
    }
    summary += "\n";
  }
  return summary;
}

TEST(Comb1x2Possible, EveryRowAgreesWithAScrutinyOfItsCompletion) {
  Built built;
  // More than 16,320 columns, so the counts have to be added up over two files.
  std::vector<PackedColumn> columns = testing_support::SampleColumns(20000, 4);
  // Many columns near the winner, so that every category is filled.
  for (int i = 0; i < 3000; ++i) {
    PackedColumn c = kWinner;
    // Steps of 5 among 15 matches come back to the same one after three. With i = 5 the flips fall
    // on matches 5, 10, 0, 5 and 10, counted from 0: two are turned twice and three signs differ
    // in the end.
    for (int flips = 0; flips < i % 6; ++flips) c = Flip(c, (i * 7 + flips * 5) % 15);
    // The last index is 2,999 * 6 = 17,994, so the planted columns reach the second file too.
    columns[i * 6] = c;
  }
  Build(built, columns);
  // Each unknown match triples the completions, so the four partials give 1, 3, 729 and 81 rows.
  const char* partials[] = {
      kWinning,           // no unknown match: one row
      "1X21X21X?1X21X2",  // one
      "1X21X2??????1X2",  // six in a row
      "?X21X?1X2?X21X?",  // six, with match 15 among them
  };
  for (const char* partial : partials) {
    const std::string possible = PossibleSummary(built.dir(), partial);
    EXPECT_EQ(possible, ScrutinyOfEveryCompletion(built.dir(), partial)) << partial;
    EXPECT_NE(possible.find(" 0 0 0 0 0 0\n"), 0u);
  }
  // The first row is all "1" in the unknown matches, the last all "2".
  const std::string rows = PossibleSummary(built.dir(), "1X21X21X21X21??");
  EXPECT_EQ(rows.substr(0, 15), "1X21X21X21X2111");
  // The search starts before the final newline, so it finds the one that ends the last row but
  // one.
  EXPECT_EQ(rows.substr(rows.rfind('\n', rows.size() - 2) + 1, 15), "1X21X21X21X2122");

  // An entry the count never looks up changed: the table is taken and the rows stay the same.
  std::fstream table(built.folder.path / "COMBIMAT.1X2",
                     std::ios::binary | std::ios::in | std::ios::out);
  // The in and out flags together open the file without emptying it, so this byte alone changes.
  table.seekp(0xFFFF);
  table.put(3);
  // Closed so that the changed byte is in the file before the tool reads the table.
  table.close();
  EXPECT_EQ(PossibleSummary(built.dir(), "?X21X?1X2?X21X?"),
            ScrutinyOfEveryCompletion(built.dir(), "?X21X?1X2?X21X?"));

  // One sign too many, one too few, and a character that is neither a sign nor "?". The column is
  // an argument here, so the fault is one of usage.
  for (const char* bad : {"1X21X21X21X21X2?", "1X21X21X21X21X", "1X21X21X21X21X3"})
    EXPECT_EQ(Tool({"possible", built.dir(), bad}).status, kExitUsage) << bad;
}

TEST(Comb1x2Stats, CountsTheSignsOfTheCountedColumnsAndTakesTheFingerprint) {
  Built built;
  // Three counted columns and an excluded one, whose signs are not counted.
  const ToolRun build =
      Tool({"build", built.dir()},
           "111111111111111\nXXXXX1111111111\n22222X111111111\n-222222222222222\n");
  ASSERT_EQ(build.status, kExitDone);
  const ToolRun run = Tool({"stats", built.dir()});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  EXPECT_NE(
      run.out.find(
          "Ficheros: 1\nColumnas: 4\nColumnas excluidas: 1\nColumnas escrutadas: 3\nTipo: 1\n"),
      std::string::npos)
      << run.out;
  // Match 1 has one of each sign in the three counted columns. The shares are taken over 3 and not
  // over the 4 columns in the file, so the excluded column does not raise the count of 2.
  EXPECT_NE(run.out.find("      1           1  33,3%            1  33,3%            1  33,3%\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("      6           2  66,7%            1  33,3%            0   0,0%\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("      7           3 100,0%            0   0,0%            0   0,0%\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("Columnas todo -UNOS- en un fichero, como mucho: 1\n"), std::string::npos);

  // The reference digest is taken outside the tool, over the PAR file and then the column file.
  // The order matters, and the table COMBIMAT.1X2 is not part of it.
  const std::string command = "cat '" + (built.folder.path / "COMB_1X2.PAR").string() + "' '" +
                              (built.folder.path / "COMB_1X2.000").string() + "' | sha256sum";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  // 64 hexadecimal digits and a zero to end the string. Only the 64 are read, which leaves out the
  // file name that sha256sum prints after them.
  char digest[65] = {};
  ASSERT_EQ(std::fread(digest, 1, 64, pipe), 64u);
  ::pclose(pipe);
  EXPECT_NE(run.out.find(std::string("Huella SHA-256: ") + digest + "\n"), std::string::npos)
      << run.out;
}

TEST(Comb1x2Stats, TheFingerprintCoversEveryFileInOrderAndWhole) {
  Built built;
  // 32,643 columns: two full files, which can change places, and a third with three columns.
  const ToolRun build = Tool({"build", built.dir(), "--type", "0"},
                             TextOf(testing_support::SampleColumns(2 * 16320 + 3, 8)));
  ASSERT_EQ(build.status, kExitDone);
  // Takes the output from the label to its end, enough to tell whether two runs give the same
  // digest.
  const auto fingerprint = [&] {
    const std::string out = Tool({"stats", built.dir()}).out;
    return out.substr(out.find("SHA-256: "));
  };
  const std::string first = fingerprint();
  // Two full files exchanged: a sound type-0 combination of the same bytes in another order.
  const fs::path a = built.folder.path / "COMB_1X2.000", b = built.folder.path / "COMB_1X2.001";
  // Goes through a third name because a rename onto an existing file replaces it, and one of the
  // two would be lost.
  fs::rename(a, built.folder.path / "tmp");
  fs::rename(b, a);
  fs::rename(built.folder.path / "tmp", b);
  const std::string exchanged = fingerprint();
  EXPECT_NE(exchanged, first);
  // An ignored trailing column of the last file is part of the file, and of the fingerprint.
  std::ofstream(built.folder.path / "COMB_1X2.002", std::ios::binary | std::ios::app)
      .write("\x15\x15\x15\x15", 4);
  // Compared with the value after the exchange, so the four added bytes are the only difference
  // between the two.
  EXPECT_NE(fingerprint(), exchanged);
}

}  // namespace
}  // namespace comb1x2
