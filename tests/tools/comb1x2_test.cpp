// The combination tool, run in the test's own process on folders of the host.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "comb1x2/text/column_text.h"
#include "comb1x2/tool.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/combination_fixtures.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;
using testing_support::Tool;
using testing_support::ToolRun;

void PokeTable(const fs::path& folder, uint32_t offset, uint8_t value) {
  // Opening for both reading and writing keeps the other bytes; output alone would truncate the
  // file. The stream closes on return, so the change is on disk before the tool runs.
  std::fstream f(folder / "COMBIMAT.1X2", std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(offset);
  f.put(static_cast<char>(value));
}

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // The order of a directory iteration is unspecified, so the names are sorted to be compared with
  // a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Five columns against the winning column 1X21X21X21X21X2: 15, 14 (only match 15 wrong), 13,
// an excluded copy of the winner, and 0.
constexpr const char* kSmall =
    "# a small combination\n"
    "1X21X21X21X21X2\n"
    "1x21x21x21x21x1\n"
    "\n"
    "2X21X21X21X21X2\r\n"
    "-1X21X21X21X21X2\n"
    "X1XX1XX1XX1XX1X\n";
constexpr const char* kWinning = "1X21X21X21X21X2";

// A 15 is counted under 14 as well, so the table adds up to one more than the columns: the line
// under the table says so. One hit is "acierto", and the counts stay in their column.
TEST(Comb1x2, ThePrizeTableSaysHowItCounts) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  // The second column agrees with the winner only in matches 1 and 15. Match 15 counts only on top
  // of fourteen hits, so this column has one hit, not two.
  ASSERT_EQ(Tool({"build", dir}, "1X21X21X21X21X2\n121X21X21X21X22\n").status, kExitDone);
  const ToolRun run = Tool({"scrutinize", dir, kWinning});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  std::string expected = "PREMIOS ESCRUTINIO\n15 aciertos           1\n14 aciertos           1\n";
  // Rows under 10 get a leading blank so that the numbers line up. The counts add up to 3 for 2
  // columns, because the full column is in both the 15 and the 14 rows.
  for (int hits = 13; hits >= 2; --hits)
    expected += (hits < 10 ? " " : "") + std::to_string(hits) + " aciertos           0\n";
  expected +=
      " 1 acierto            1\n"
      " 0 aciertos           0\n"
      "Columnas escrutadas: 2\n"
      "Aciertos de los partidos 1 a 14; los 15 (14 y el 15) cuentan también en 14.\n";
  EXPECT_EQ(run.out, expected);
}

TEST(Comb1x2, BuildCheckScrutinizeAndListMakeARoundTrip) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  ToolRun run = Tool({"build", dir}, kSmall);
  ASSERT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(FilesIn(folder.path),
            (std::vector<std::string>{"COMBIMAT.1X2", "COMB_1X2.000", "COMB_1X2.PAR"}));

  run = Tool({"check", dir});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  // The excluded column is among the 5 here, while the scrutiny below counts 4.
  EXPECT_EQ(run.out, "Combinación válida: 1 fichero, 5 columnas, 1 excluida, tipo 1\n");

  run = Tool({"scrutinize", dir, kWinning, "--json"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  // The excluded copy of the winner earns nothing, so there is a single 15. The 14 row holds that
  // column and the one that misses only match 15, and the counts add up to 5 for 4 columns.
  EXPECT_EQ(run.out,
            "{\"columns\": 4, \"prizes\": {\"15\": 1, \"14\": 2, \"13\": 1, \"12\": 0, \"11\": 0, "
            "\"10\": 0, \"9\": 0, \"8\": 0, \"7\": 0, \"6\": 0, \"5\": 0, \"4\": 0, \"3\": 0, "
            "\"2\": 0, \"1\": 0, \"0\": 1}}\n");
  run = Tool({"scrutinize", dir, kWinning});
  EXPECT_NE(run.out.find("PREMIOS ESCRUTINIO\n15 aciertos           1\n14 aciertos           2\n"),
            std::string::npos)
      << run.out;

  run = Tool({"list", dir});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  // The listing keeps the order of the input, with the excluded column in its place. Comments,
  // blank lines, carriage returns and lower case are gone.
  EXPECT_EQ(
      run.out,
      "1X21X21X21X21X2\n1X21X21X21X21X1\n2X21X21X21X21X2\n-1X21X21X21X21X2\nX1XX1XX1XX1XX1X\n");
  // The listing builds the same combination again.
  ScratchFolder again;
  ASSERT_EQ(Tool({"build", again.path.string()}, run.out).status, kExitDone);
  // The comparison is byte for byte, so the listing must keep the order of the columns and their
  // exclusion marks, not just the same set of signs.
  for (const char* name : {"COMB_1X2.PAR", "COMB_1X2.000"}) {
    std::ifstream a(folder.path / name, std::ios::binary), b(again.path / name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}))
        << name;
  }
}

TEST(Comb1x2, LargeCombinationsSpreadOverFilesAndType0) {
  ScratchFolder folder;
  std::string text;
  // A column takes 4 bytes and a column file holds 16,320 of them, 65,280 bytes. The three columns
  // left over go to a second file of 12 bytes.
  const auto columns = testing_support::SampleColumns(16320 + 3, 5);
  for (auto c : columns) text += ColumnLine(c) + "\n";
  ASSERT_EQ(Tool({"build", folder.path.string(), "--type", "0"}, text).status, kExitDone);
  EXPECT_EQ(fs::file_size(folder.path / "COMB_1X2.000"), 65280u);
  EXPECT_EQ(fs::file_size(folder.path / "COMB_1X2.001"), 12u);
  EXPECT_EQ(fs::file_size(folder.path / "COMB_1X2.PAR"), 8u);
  const ToolRun check = Tool({"check", folder.path.string()});
  EXPECT_NE(check.out.find("2 ficheros, 16.323 columnas"), std::string::npos)
      << check.out << check.err;
  EXPECT_NE(check.out.find("tipo 0"), std::string::npos);
  // The list must join both files in order, with no column lost or repeated at the boundary.
  EXPECT_EQ(Tool({"list", folder.path.string()}).out, text);
}

TEST(Comb1x2, RefusedColumnsWriteNothing) {
  std::string fifty_one_all_ones;
  // One more than the fifty that a later test builds, so the two tests together fix the limit from
  // both sides.
  for (int i = 0; i < 51; ++i) fifty_one_all_ones += "111111111111111\n";
  std::string too_many_excluded;
  for (int i = 0; i < 65536; ++i) too_many_excluded += "-1X21X21X21X21X2\n";
  struct Case {
    const char* name;
    std::string input;
    const char* reason;
  };
  const Case cases[] = {
      {"a short line", "1X21X21X21X21X2\n\n1X21X21X21X21X\n", "línea 3"},
      {"a wrong sign", "1X21X21X21X21X2\n1X21X21X21X21X3\n", "línea 2"},
      {"a blank inside", "1X21X21 X21X21X2\n", "línea 1"},
      {"only comments", "# nada\n\n", "no hay ninguna columna"},
      {"nothing", "", "no hay ninguna columna"},
      {"51 columns of fifteen 1", fifty_one_all_ones,
       "COMB_1X2.000 tendría 51 columnas todo -UNOS-"},
      {"65,536 excluded", too_many_excluded, "65.536 columnas excluidas"},
  };
  for (const Case& c : cases) {
    // Each case has a folder of its own, so an empty listing afterwards shows that this very build
    // wrote nothing.
    ScratchFolder folder;
    const ToolRun run = Tool({"build", folder.path.string()}, c.input);
    EXPECT_EQ(run.status, kExitRefused) << c.name;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
    EXPECT_TRUE(FilesIn(folder.path).empty()) << c.name;
  }
}

TEST(Comb1x2, ColumnsBeyondTheLimitAreRefusedWithoutKeepingThem) {
  // The limit of a combination is 16,320,000 columns; the reader stops at one more.
  std::istringstream three("1X21X21X21X21X2\n-1X21X21X21X21X2\n# nota\n222222222222222\n");
  // The limit of 2 is passed in so that the test needs no millions of lines. The excluded column
  // counts towards it and the comment line does not; the third column causes the refusal and is
  // not stored.
  ReadColumns read = ReadColumnText(three, 2);
  EXPECT_EQ(read.columns.size(), 2u);
  EXPECT_EQ(read.refusal, "más de 2 columnas");
  std::istringstream exactly("1X21X21X21X21X2\n-1X21X21X21X21X2\n");
  read = ReadColumnText(exactly, 2);
  // Reaching the limit exactly is accepted; only a column beyond it is refused.
  EXPECT_TRUE(read.refusal.empty());
  // An excluded column is the same packed value with the mark added, so it differs from its plain
  // twin when compared.
  EXPECT_EQ(read.columns, (std::vector<screen::PackedColumn>{
                              *ParseSigns("1X21X21X21X21X2"),
                              *ParseSigns("1X21X21X21X21X2") | screen::kExclusionMark}));
}

TEST(Comb1x2, ExactlyFiftyColumnsOfFifteenOneAreBuilt) {
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "111111111111111\n";
  ScratchFolder folder;
  EXPECT_EQ(Tool({"build", folder.path.string()}, fifty).status, kExitDone);
  // The limit is applied both when building and when checking, and the two must agree on fifty.
  EXPECT_EQ(Tool({"check", folder.path.string()}).status, kExitDone);
}

TEST(Comb1x2, ARefusedBuildLeavesTheCombinationThatWasThere) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  ASSERT_EQ(Tool({"build", dir}, kSmall).status, kExitDone);
  const std::string before = Tool({"list", dir}).out;
  // Even with --force, the short line must be found before anything of the old combination is
  // touched.
  EXPECT_EQ(Tool({"build", dir, "--force"}, "1X2\n").status, kExitRefused);
  EXPECT_EQ(Tool({"list", dir}).out, before);
  EXPECT_EQ(FilesIn(folder.path).size(), 3u);  // no staging folder left behind
}

TEST(Comb1x2, ABuildReplacesALongerCombinationWhole) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  std::string text;
  // Two full files and one column more make three column files, so the small combination that
  // follows has two leftovers to clear.
  for (auto c : testing_support::SampleColumns(2 * 16320 + 1, 3)) text += ColumnLine(c) + "\n";
  ASSERT_EQ(Tool({"build", dir}, text).status, kExitDone);
  ASSERT_EQ(Tool({"build", dir, "--force"}, kSmall).status, kExitDone);
  // The exact list matters: a leftover COMB_1X2.001 or COMB_1X2.002 would hold columns of the old
  // combination.
  EXPECT_EQ(FilesIn(folder.path),
            (std::vector<std::string>{"COMBIMAT.1X2", "COMB_1X2.000", "COMB_1X2.PAR"}));
  EXPECT_EQ(Tool({"check", dir}).status, kExitDone);
}

TEST(Comb1x2, CheckGivesTheRuleFileAndColumnOfEveryDefect) {
  // The reason names the file at fault (its position from 1 for a column).
  for (const auto& defect : testing_support::CombinationDefects()) {
    ScratchFolder folder;
    // The defective files are written directly, without build. A standard table goes beside them,
    // so that a missing table cannot be the reason for the refusal.
    testing_support::WriteCombination(folder.path, testing_support::DefectiveCombination(defect));
    testing_support::WriteBytes(folder.path / "COMBIMAT.1X2", scrutiny::StandardMismatchTable());
    const ToolRun run = Tool({"check", folder.path.string()});
    // The list also has cases without a fault, which must be accepted; they show that the check
    // does not refuse too much.
    const bool sound = defect.fault == scrutiny::CombinationFault::kNone;
    EXPECT_EQ(run.status, sound ? kExitDone : kExitRefused) << defect.name << ": " << run.err;
    if (sound) continue;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << defect.name;
    // The range relies on the order in which the faults are declared. A new fault placed between
    // these two is expected to name a column file, and one outside them COMB_1X2.PAR.
    const bool names_a_file = defect.fault >= scrutiny::CombinationFault::kColumnFileSize &&
                              defect.fault <= scrutiny::CombinationFault::kFileChecksum;
    const std::string expected_place = names_a_file ? ColumnFileName(defect.file) : "COMB_1X2.PAR";
    // For a wrong count of excluded columns only the status and the single line of the message are
    // checked, not the file it names.
    if (defect.fault != scrutiny::CombinationFault::kExcludedCount) {
      EXPECT_NE(run.err.find(expected_place), std::string::npos) << defect.name << ": " << run.err;
    }
  }
}

TEST(Comb1x2, CheckNamesTheColumnWithAnInvalidSign) {
  ScratchFolder folder;
  ASSERT_EQ(Tool({"build", folder.path.string()}, kSmall).status, kExitDone);
  std::fstream file(folder.path / "COMB_1X2.000", std::ios::binary | std::ios::in | std::ios::out);
  // Columns take 4 bytes each, so the third starts at byte 8 and its second byte is at 9. The
  // value 0xFF gives all four matches in it the code 3, which is no sign.
  file.seekp(4 * 2 + 1);
  file.put('\xFF');  // matches 5-8 of the third column
  // The file is closed explicitly because the stream is still in scope when the tool runs, and the
  // byte could otherwise remain in its buffer.
  file.close();
  const ToolRun run = Tool({"check", folder.path.string()});
  EXPECT_EQ(run.err, "comb1x2: combinación no válida: COMB_1X2.000, columna 3: signo no válido\n");
}

TEST(Comb1x2, MissingOrBrokenFilesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    std::vector<std::string> command;  // DIR is added after the command word
    const char* reason;
  };
  // The table has 256 rows of 256 entries, one for each pair of packed bytes, and the value is the
  // number of signs that differ. Equal bytes 0x24 and 0x24 are at 256 * 36 + 36 = 9,252 and must
  // give 0. The bytes 0x0A and 0x05 differ in two signs, so position 2,565 must hold 2.
  const Case cases[] = {
      {"no PAR file",
       [](const fs::path& d) { fs::remove(d / "COMB_1X2.PAR"); },
       {"check"},
       "COMB_1X2.PAR: no existe"},
      {"no column file",
       [](const fs::path& d) { fs::remove(d / "COMB_1X2.000"); },
       {"check"},
       "COMB_1X2.000: no existe"},
      {"no table",
       [](const fs::path& d) { fs::remove(d / "COMBIMAT.1X2"); },
       {"scrutinize", kWinning},
       "COMBIMAT.1X2: no existe"},
      {"short table",
       [](const fs::path& d) { fs::resize_file(d / "COMBIMAT.1X2", 65535); },
       {"scrutinize", kWinning},
       "debe tener 65.536"},
      {"table entry changed where the count looks",
       [](const fs::path& d) { PokeTable(d, 256 * 0x24 + 0x24, 1); },
       {"scrutinize", kWinning},
       "valor 1 en la posición 9.252 (debe ser 0)"},
      {"check: no table",
       [](const fs::path& d) { fs::remove(d / "COMBIMAT.1X2"); },
       {"check"},
       "COMBIMAT.1X2: no existe"},
      {"check: table of 65,535 bytes",
       [](const fs::path& d) { fs::resize_file(d / "COMBIMAT.1X2", 65535); },
       {"check"},
       "COMBIMAT.1X2: tiene 65.535 bytes (debe tener 65.536)"},
      {"check: table entry changed where the count looks",
       [](const fs::path& d) { PokeTable(d, 256 * 0x0A + 0x05, 0); },
       {"check"},
       "COMBIMAT.1X2: valor 0 en la posición 2.565 (debe ser 2)"},
      {"a folder for a column file",
       [](const fs::path& d) {
         // The file has to go first, since a folder cannot be created under a name that is taken.
         fs::remove(d / "COMB_1X2.000");
         fs::create_directory(d / "COMB_1X2.000");
       },
       {"list"},
       "COMB_1X2.000: no es un fichero"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    ASSERT_EQ(Tool({"build", folder.path.string()}, kSmall).status, kExitDone);
    // The damage is done to a combination that was built correctly, so the spoiled file is the
    // only reason to refuse.
    c.spoil(folder.path);
    Arguments arguments = {c.command[0], folder.path.string()};
    // The folder goes between the command word and the rest: {"scrutinize", kWinning} becomes
    // scrutinize, the folder, the winning column.
    arguments.insert(arguments.end(), c.command.begin() + 1, c.command.end());
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.status, kExitRefused) << c.name;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
  }
}

TEST(Comb1x2, ATableChangedWhereTheCountNeverLooksIsTaken) {
  ScratchFolder folder;
  ASSERT_EQ(Tool({"build", folder.path.string()}, kSmall).status, kExitDone);
  PokeTable(folder.path, 0x0F0F, 3);  // both bytes hold code 3
  // One byte with code 3 is enough to make the entry unreachable: 0x01 holds valid signs, but 0xFF
  // does not.
  PokeTable(folder.path, 256 * 0x01 + 0xFF, 0);
  EXPECT_EQ(Tool({"check", folder.path.string()}).status, kExitDone);
  const ToolRun run = Tool({"scrutinize", folder.path.string(), kWinning, "--json"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  // These are the counts that the untouched table gives for the same columns, so the two changed
  // entries had no effect. A position of 0 means that the output starts with this text.
  EXPECT_EQ(run.out.find("{\"columns\": 4, \"prizes\": {\"15\": 1, \"14\": 2, \"13\": 1,"), 0u)
      << run.out;
}

TEST(Comb1x2, NamesDifferingInCaseAreFound) {
  ScratchFolder folder;
  ASSERT_EQ(Tool({"build", folder.path.string()}, kSmall).status, kExitDone);
  // Both kinds of file are renamed, since check has to find the parameters and then the column
  // file under their changed names.
  fs::rename(folder.path / "COMB_1X2.PAR", folder.path / "comb_1x2.par");
  fs::rename(folder.path / "COMB_1X2.000", folder.path / "Comb_1x2.000");
  EXPECT_EQ(Tool({"check", folder.path.string()}).status, kExitDone);
}

TEST(Comb1x2, BadUsageIsStatus2AndHelpIsStatus0) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  // The cases cover a missing or unknown command, too few or too many arguments, options with a
  // bad or absent value, and a winning column that is one sign short or has a wrong sign.
  const std::vector<Arguments> usage_errors = {
      {},
      {"borrar", dir},
      {"check"},
      {"check", dir, dir},
      {"build", dir, "--type", "2"},
      {"build", dir, "--type"},
      {"scrutinize", dir},
      {"scrutinize", dir, "1X21X21X21X21X"},
      {"scrutinize", dir, "1X21X21X21X21X3"},
      {"list", dir, "--csv"},
  };
  for (const Arguments& arguments : usage_errors) {
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.status, kExitUsage) << ::testing::PrintToString(arguments);
    EXPECT_NE(run.err.find("Uso: comb1x2"), std::string::npos);
  }
  for (const char* command : {"build", "check", "scrutinize", "list", "possible", "stats"}) {
    const ToolRun run = Tool({command, "--help"});
    EXPECT_EQ(run.status, kExitDone) << command;
    // Help that was asked for goes to standard output, unlike the usage text of an error. The
    // search from position 0 backwards makes this a test of how the output begins.
    EXPECT_EQ(run.out.rfind(std::string("Uso: comb1x2 ") + command, 0), 0u) << run.out;
  }
  // The arguments are well formed here and only the folder is missing, so the status is the
  // refused one and not the usage one.
  EXPECT_EQ(Tool({"check", (folder.path / "no-such").string()}).status, kExitRefused);
}

}  // namespace
}  // namespace comb1x2
