// comb1x2 build's habits: the folder it writes, the input it reads and how it says what is wrong
// with it, the lock it shares with the readers, and what it leaves in the folder.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/tool.h"
#include "support/combination_fixtures.h"
#include "support/scratch_folder.h"
#include "support/small_mount.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;
using testing_support::Tool;
using testing_support::ToolRun;

// Names in byte order, so that a test can compare the folder's whole content with a literal list.
// The error code keeps a missing folder from throwing: it gives an empty list, just as an empty
// folder does. Names that begin with a dot are returned too, so a staging folder left behind would
// show up in these lists.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  // The iterator gives entries in no fixed order; without the sort the comparisons would depend on
  // the file system.
  std::sort(names.begin(), names.end());
  return names;
}

// The temporary stream is closed at the end of the statement, so the file is on disk before the
// tool runs. It creates no parent folders and cuts an existing file down to the single "x".
void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

// One counted column and one excluded by its leading "-", which is where "2 columnas, 1 excluida"
// in the expected output comes from.
constexpr const char* kTwoColumns = "1X21X21X21X21X2\n-222222222222222\n";
const std::vector<std::string> kBuiltFiles = {"COMBIMAT.1X2", "COMB_1X2.000", "COMB_1X2.PAR"};

TEST(Comb1x2Build, CommandHabits) {
  struct Case {
    const char* name;
    // Runs before the folder's names are recorded, so what it puts there counts as the state a
    // refused build must keep.
    std::function<void(const fs::path& scratch)> prepare;
    std::vector<std::string> arguments;  // "DIR" stands for the scratch folder
    // Passed to Tool as its third argument. When true, the build is expected to announce on the
    // error output that it reads columns from standard input, and still to end with status 0.
    bool terminal;
    int status;
    std::string out;  // the whole output
    std::string err;  // the whole error output; DIR again for the scratch folder
  };
  const auto nothing = [](const fs::path&) {};
  const std::string written = "Combinación escrita: 1 fichero, 2 columnas, 1 excluida, tipo 1\n";
  const Case cases[] = {
      {"an empty folder", nothing, {"build", "DIR"}, false, 0, written, ""},
      {"a missing folder and its parents", nothing, {"build", "DIR/a/b"}, false, 0, written, ""},
      {"a file as the folder",
       [](const fs::path& d) { Touch(d / "f"); },
       {"build", "DIR/f"},
       false,
       1,
       "",
       "comb1x2: DIR/f no es un directorio\n"},
      {"a folder under a file",
       [](const fs::path& d) { Touch(d / "f"); },
       {"build", "DIR/f/sub"},
       false,
       1,
       "",
       "comb1x2: no se puede crear DIR/f/sub: no es un directorio\n"},
      {"a PAR file there",
       [](const fs::path& d) { Touch(d / "COMB_1X2.PAR"); },
       {"build", "DIR"},
       false,
       1,
       "",
       "comb1x2: DIR ya tiene una combinación (--force la sustituye)\n"},
      {"one column file there, in lower case",
       [](const fs::path& d) { Touch(d / "comb_1x2.017"); },
       {"build", "DIR"},
       false,
       1,
       "",
       "comb1x2: DIR ya tiene una combinación (--force la sustituye)\n"},
      {"a PAR file there and --force",
       [](const fs::path& d) { Touch(d / "COMB_1X2.PAR"); },
       {"build", "DIR", "--force"},
       false,
       0,
       written,
       ""},
      {"other files are no combination",
       [](const fs::path& d) {
         // Near misses of the column file names: two digits, four digits, and a letter among the
         // digits. The table and a JORNADA file do not make a combination by themselves either, so
         // the build goes ahead without --force.
         for (const char* name :
              {"COMBIMAT.1X2", "JORNADA.1X2", "COMB_1X2.12", "COMB_1X2.0000", "COMB_1X2.X01"})
           Touch(d / name);
       },
       {"build", "DIR"},
       false,
       0,
       written,
       ""},
      {"--no-wait on a free folder", nothing, {"build", "DIR", "--no-wait"}, false, 0, written, ""},
      {"input from a terminal",
       nothing,
       {"build", "DIR"},
       true,
       0,
       written,
       "comb1x2: se leen las columnas de la entrada estándar, una por línea (Ctrl+D termina)\n"},
      {"type 0",
       nothing,
       {"build", "DIR", "--type", "0"},
       false,
       0,
       "Combinación escrita: 1 fichero, 2 columnas, 1 excluida, tipo 0\n",
       ""},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case; a combination built by one case would make the next build
    // without --force fail.
    ScratchFolder scratch;
    const std::string dir = scratch.path.string();
    c.prepare(scratch.path);
    const std::vector<std::string> before = FilesIn(scratch.path);
    Arguments arguments;
    // The word is taken by value because the case table is const. Only a leading DIR is replaced
    // and the rest is kept, so "DIR/a/b" becomes the scratch path followed by "/a/b", while
    // "--force" passes unchanged.
    for (std::string word : c.arguments)
      arguments.push_back(word.starts_with("DIR") ? dir + word.substr(3) : word);
    const ToolRun run = Tool(arguments, kTwoColumns, c.terminal);
    std::string err = c.err;
    // Unlike the arguments, the message may carry DIR in the middle, so it is searched for and
    // replaced wherever it stands.
    for (size_t at; (at = err.find("DIR")) != std::string::npos;) err.replace(at, 3, dir);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.err, err) << c.name;
    // In each case the folder is the word after "build", possibly a subfolder of the scratch
    // folder, so the check below must look there and not at the scratch folder itself.
    const fs::path target = arguments[1];
    // Status 0 is not taken at its word: the check command has to accept the result. After a
    // refusal the names must equal those recorded before the run; the comparison covers the top
    // level of the scratch folder and not the contents of files.
    if (c.status == kExitDone) {
      EXPECT_EQ(Tool({"check", target.string()}).status, kExitDone) << c.name;
    } else {
      EXPECT_EQ(FilesIn(scratch.path), before) << c.name << ": a refused build changed the folder";
    }
  }
}

TEST(Comb1x2Build, BadUsageIsStatus2) {
  ScratchFolder scratch;
  const std::string dir = scratch.path.string();
  // One fault each: no folder, one word more than the folder and the input file, a type outside 0
  // and 1, and an option that does not exist.
  for (const Arguments& arguments : std::vector<Arguments>{{"build"},
                                                           {"build", dir, dir, dir},
                                                           {"build", dir, "--type", "2"},
                                                           {"build", dir, "--wait"}}) {
    const ToolRun run = Tool(arguments, kTwoColumns);
    EXPECT_EQ(run.status, kExitUsage) << ::testing::PrintToString(arguments);
    EXPECT_NE(run.err.find("Uso: comb1x2 build DIR [FICHERO|-] [--type 0|1] [--force] [--no-wait]"),
              std::string::npos);
  }
  // Three of the four lines name this folder, so its being empty shows that the usage was checked
  // before anything was written.
  EXPECT_TRUE(FilesIn(scratch.path).empty());
}

TEST(Comb1x2Build, BadLinesAreShownOneByOneAndTheRestCounted) {
  std::string some = std::string("1X21X21X21X21X2\n") + "1X21X21X21X21X\n" +
                     "1X2\x01\x1B[31m\\\xFF" + "\n" + "ñ1X21X21X21X21X2\n" + std::string(60, '2') +
                     "\n" + "# comentario\n" + std::string(1500, 'X') + "\n" + "1X21X21X21X21X2";
  ScratchFolder scratch;
  ToolRun run = Tool({"build", scratch.path.string()}, some);
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.err,
            "comb1x2: columnas no válidas:\n"
            "  línea 2 \"1X21X21X21X21X\": no es una columna de 15 signos 1, X, 2\n"
            "  línea 3 \"1X2\\x01\\x1B[31m\\\\\\xFF\": no es una columna de 15 signos 1, X, 2\n"
            "  línea 4 \"ñ1X21X21X21X21X2\": no es una columna de 15 signos 1, X, 2\n"
            "  línea 5 \"" +
                std::string(40, '2') +
                "…\": no es una columna de 15 signos 1, X, 2\n"
                "  línea 7 \"" +
                std::string(40, 'X') + "…\": tiene más de 1.024 bytes\n");
  // The two good columns are not written by themselves; bad lines refuse the whole input.
  EXPECT_TRUE(FilesIn(scratch.path).empty());

  // Around the limit of 20 lines shown: exactly at it, one over, which needs the singular wording,
  // and several over, which needs the plural.
  for (const int bad : {20, 21, 25}) {
    std::string text;
    for (int i = 0; i < bad; ++i) text += "1X21X21X21X21X2\n1X2\n";
    run = Tool({"build", scratch.path.string()}, text);
    // One heading, up to 20 shown lines and, past 20, one line with the count of the rest. That
    // makes 21 line ends for 20 bad lines and 22 for both 21 and 25.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1 + std::min(bad, 20) + (bad > 20))
        << run.err;
    EXPECT_NE(run.err.find("  línea 40 \"1X2\""), std::string::npos) << run.err;
    const std::string rest = bad == 21   ? "  y 1 línea más no válida\n"
                             : bad == 25 ? "  y 5 líneas más no válidas\n"
                                         : "\"1X2\": no es una columna de 15 signos 1, X, 2\n";
    EXPECT_TRUE(run.err.ends_with(rest)) << run.err;
  }
}

TEST(Comb1x2Build, LinesAreShownEscapedAndCutToFortyCharacters) {
  // Pairs of a raw line and its shown form. Control bytes and bytes that form no complete UTF-8
  // character become \xNN, and a backslash is doubled so that it cannot be confused with an
  // escape. The cut counts characters: 39 x and two ñ are 41 characters, so one ñ stays, followed
  // by the ellipsis.
  const std::pair<std::string, std::string> cases[] = {
      {"1X2", "1X2"},
      {"", ""},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\r\x7F", "\\x09\\x0D\\x7F"},
      {"a\\b", "a\\\\b"},
      {"canción", "canción"},  // UTF-8 stays
      {"\xC3", "\\xC3"},       // a character cut short
      {"\xC3(", "\\xC3("},
      {"\x80\xFE", "\\x80\\xFE"},
      {std::string(40, 'x'), std::string(40, 'x')},
      {std::string(41, 'x'), std::string(40, 'x') + "…"},
      {std::string(39, 'x') + "ññ", std::string(39, 'x') + "ñ…"},  // characters, not bytes
  };
  for (const auto& [line, shown] : cases)
    EXPECT_EQ(ShownLine(line), shown) << ::testing::PrintToString(line);
}

TEST(Comb1x2Build, LinesBeyondTheBoundAreRefusedWithTheirNumber) {
  const std::string column = "1X21X21X21X21X2\n";
  struct Case {
    const char* name;
    std::string text;
    // Counted from 1, comments included.
    std::vector<uint64_t> bad;  // the numbers of the refused lines
    // The good columns expected from the same text. Those after an over-long line must still be
    // read, so the reader has to find the next line end and go on.
    size_t columns;
  };
  // The bound of 1,024 bytes leaves out the newline but takes in a carriage return: "#" and 1,023
  // letters pass, and the same line with "\r" is 1,025 bytes and is refused. Being a comment does
  // not exempt a line. In the last case the comment ends 8 bytes short of 1 MiB, so the column
  // after it lies across that offset.
  const Case cases[] = {
      {"a comment of 1,024 bytes", "#" + std::string(1023, 'c') + "\n" + column, {}, 1},
      {"1,024 bytes and a carriage return",
       column + "#" + std::string(1023, 'c') + "\r\n" + column,
       {2},
       2},
      {"a comment of 1,025 bytes", column + "#" + std::string(1024, 'c') + "\n" + column, {2}, 2},
      {"3 MB across blocks, then columns",
       column + std::string(3 << 20, 'X') + "\n" + column + column,
       {2},
       3},
      {"3 MB of NULs without an end", column + column + std::string(3 << 20, '\0'), {3}, 2},
      {"a comment of 1 MB", std::string((1 << 20) - 8, '#') + "\n" + column, {1}, 1},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    const ReadColumns read = ReadColumnText(in, 100);
    std::vector<uint64_t> bad;
    for (const BadLine& line : read.bad_lines) bad.push_back(line.number);
    EXPECT_EQ(bad, c.bad) << c.name;
    EXPECT_EQ(read.columns.size(), c.columns) << c.name;
    // A shown character takes at most 4 bytes, as \xNN or as the longest UTF-8 character, and the
    // ellipsis takes 3. A line of 3 MB may therefore leave no more than 4 * 40 + 3 = 163 bytes in
    // its record.
    for (const BadLine& line : read.bad_lines) {
      EXPECT_EQ(line.reason, "tiene más de 1.024 bytes") << c.name;
      EXPECT_LE(line.shown.size(), 4 * kShownCharacters + 3) << c.name;
    }
  }
}

// The block reader against the plain line-by-line parse, on a text long enough that lines of
// every form fall across the ends of its blocks.
TEST(Comb1x2Build, TheBlockReaderReadsAsLineByLine) {
  const std::vector<std::string> forms = {
      "1X21X21X21X21X2",      "-1x21x21x21x21x2", "222222222222222  ",
      "111111111111111\r",    "# nota",           "",
      "1X21X21X21X21X",       "1X21X21X21X21X21", "-",
      "--1X21X21X21X21X2",    "1X21X21 X21X21X2", "   ",
      "-1X21X21X21X21X2\t\r", "1X21X21X21X21X3",  std::string("1X21X21X21X21X\0", 15)};
  // A fixed seed: mt19937 gives the same sequence on each platform, so a failure can be repeated
  // with the same text.
  std::mt19937 random(16);
  std::string text;
  ReadColumns expected;
  // Grows the text to 5 MiB or just over, while ParseColumnLine, given one line at a time, builds
  // the answer the block reader has to match.
  for (uint64_t number = 1; text.size() < (5u << 20); ++number) {
    const std::string& line = forms[random() % forms.size()];
    text += line + "\n";
    const ParsedLine parsed = ParseColumnLine(line);
    // Columns are kept in their order and refused lines are only counted. A line of any other kind
    // adds to neither.
    if (parsed.kind == LineKind::kColumn) expected.columns.push_back(parsed.column);
    if (parsed.kind == LineKind::kRefused) ++expected.bad_line_count;
  }
  // Added outside the loop, which ends each line with a newline. A reader that handed over a line
  // only on meeting its end would lose this column.
  text += "1X21X21X21X21X2";  // a last line without its end
  expected.columns.push_back(*ParseSigns("1X21X21X21X21X2"));
  std::istringstream in(text);
  const ReadColumns read = ReadColumnText(in, 1u << 30);
  EXPECT_EQ(read.columns, expected.columns);
  EXPECT_EQ(read.bad_line_count, expected.bad_line_count);
}

TEST(Comb1x2Build, TheNewCombinationReplacesEveryNameOfTheOldOne) {
  // A copy from a DOS diskette may give the names in any case; a build that left them would
  // leave two combinations in one folder.
  ScratchFolder scratch;
  const std::string dir = scratch.path.string();
  std::string three_files;
  // 16,320 columns fill one file, so these 32,645 give files 000 and 001 full and 002 with five
  // columns.
  for (auto c : testing_support::SampleColumns(2 * 16320 + 5, 7))
    three_files += ColumnLine(c) + "\n";
  ASSERT_EQ(Tool({"build", dir}, three_files).status, kExitDone);
  // File 002 is left out and keeps its capitals, so the old combination has names in both cases
  // when the new build meets it.
  for (const char* name : {"COMB_1X2.PAR", "COMB_1X2.000", "COMB_1X2.001", "COMBIMAT.1X2"}) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    fs::rename(scratch.path / name, scratch.path / lower);
  }
  fs::create_directory(scratch.path / ".comb1x2-dead01");  // what a killed build leaves
  Touch(scratch.path / ".comb1x2-dead01" / "COMB_1X2.000");
  Touch(scratch.path / "JORNADA.1X2");

  ASSERT_EQ(Tool({"build", dir, "--force"}, kTwoColumns).status, kExitDone);
  // The new combination needs one column file, so 001 and 002 must be gone as well as the
  // lower-case names and the dead staging folder. JORNADA.1X2 belongs to no combination and stays.
  EXPECT_EQ(FilesIn(scratch.path), (std::vector<std::string>{"COMBIMAT.1X2", "COMB_1X2.000",
                                                             "COMB_1X2.PAR", "JORNADA.1X2"}));
  EXPECT_EQ(Tool({"list", dir}).out, "1X21X21X21X21X2\n-222222222222222\n");
}

TEST(Comb1x2Build, TheFolderLockKeepsBuildsAndReadersApart) {
  ScratchFolder scratch;
  const fs::path folder = scratch.path;
  // Tries for the lock without waiting, since a wait for a lock this same test holds would not
  // end. The caller gets the outcome and the record, and the lock lasts as long as the record
  // does.
  const auto take = [&](LockMode mode) {
    FolderLock lock;
    // std::move here is only a cast. The record is moved inside make_pair, after LockFolder has
    // filled it, whichever argument is evaluated first.
    return std::make_pair(LockFolder(folder, mode, LockWait::kNoWait, lock), std::move(lock));
  };
  {
    // The binding named shared is not used again but must stay: it holds the lock until the end of
    // this block.
    auto [first, shared] = take(LockMode::kShared);
    ASSERT_EQ(first, LockOutcome::kLocked);
    EXPECT_EQ(take(LockMode::kShared).first, LockOutcome::kLocked);  // readers share it
    // Both records are in one process and still exclude each other, so the lock belongs to the
    // record and not to the process. The shared lock tried just above was released with its
    // temporary pair.
    EXPECT_EQ(take(LockMode::kExclusive).first, LockOutcome::kBusy);
    const ToolRun run = Tool({"build", folder.string(), "--no-wait"}, kTwoColumns);
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.err, "comb1x2: " + folder.string() + " está en uso por otra orden de comb1x2\n");
    // Refused for the lock, the build must have written nothing.
    EXPECT_TRUE(FilesIn(folder).empty());
  }
  {
    auto [first, exclusive] = take(LockMode::kExclusive);
    ASSERT_EQ(first, LockOutcome::kLocked);
    EXPECT_EQ(take(LockMode::kShared).first, LockOutcome::kBusy);
    EXPECT_EQ(take(LockMode::kExclusive).first, LockOutcome::kBusy);
  }
  EXPECT_EQ(take(LockMode::kExclusive).first,
            LockOutcome::kLocked);  // the lock went with its record

  FolderLock lock;
  // kWait applies to a lock held by somebody else. A folder that cannot be opened is reported at
  // once, with the cause left in errno: ENOENT when it is missing, ENOTDIR when the path is a
  // file.
  EXPECT_EQ(LockFolder(folder / "none", LockMode::kShared, LockWait::kWait, lock),
            LockOutcome::kFailed);
  EXPECT_EQ(errno, ENOENT);
  Touch(folder / "f");
  EXPECT_EQ(LockFolder(folder / "f", LockMode::kShared, LockWait::kWait, lock),
            LockOutcome::kFailed);
  EXPECT_EQ(errno, ENOTDIR);
  // Neither failure may leave a descriptor in the record, which was handed to both calls.
  EXPECT_FALSE(lock.descriptor.valid());
}

// A staging folder goes with its record unless its files were put in place: an early return or
// an exception leaves nothing behind.
TEST(Comb1x2Build, AStagingFolderGoesUnlessCommitted) {
  ScratchFolder scratch;
  const std::vector<uint8_t> bytes(100, 0x24);
  const std::vector<NewFile> files = {{"UNO.BIN", bytes}, {"DOS.BIN", bytes}};
  std::string reason;
  {
    // Declared in a block of its own so that its destructor runs before the folder is looked at
    // again.
    Staging staging;
    ASSERT_TRUE(WriteStaging(
        scratch.path, files, [] { return false; }, staging, reason));
    ASSERT_TRUE(fs::is_directory(staging.path));
    // The order is that of FilesIn, by name, and not that of writing.
    EXPECT_EQ(FilesIn(staging.path), (std::vector<std::string>{"DOS.BIN", "UNO.BIN"}));
  }
  EXPECT_TRUE(FilesIn(scratch.path).empty());
  // The unwinding destroys the staging record before the macro catches the exception, so the
  // folder can be checked straight after.
  EXPECT_THROW(
      {
        Staging staging;
        WriteStaging(
            scratch.path, files, [] { return false; }, staging, reason);
        throw std::runtime_error("a failure on the way");
      },
      std::runtime_error);
  EXPECT_TRUE(FilesIn(scratch.path).empty());
  // The other half of the rule: once put in place, the two files stay under their names and no
  // staging folder is left beside them.
  ASSERT_TRUE(WriteFilesBeside(scratch.path, files, reason)) << reason;
  EXPECT_EQ(FilesIn(scratch.path), (std::vector<std::string>{"DOS.BIN", "UNO.BIN"}));
}

// A build refused once it has made its folder (here by a full disk) takes away the folders it
// made; a folder that was there before stays, empty as it was.
TEST(Comb1x2Build, ARefusedBuildRemovesTheFoldersItMade) {
  ScratchFolder scratch;
  // Declared after the scratch folder and so destroyed before it, while the folder it is mounted
  // in still exists.
  const testing_support::SmallMount disk(scratch.path / "disco", "64k");
  if (!disk.mounted()) GTEST_SKIP() << "this machine does not let a test mount a tmpfs";
  std::string columns;
  // At 4 bytes a column these need about 200,000 bytes, against the 65,536 of the disk.
  for (int i = 0; i < 50'000; ++i) columns += "1X21X21X21X21X2\n";
  // Neither "nueva" nor "peña" exists yet, so the build has two levels to create and to take away
  // again.
  const fs::path made = scratch.path / "disco" / "nueva" / "peña";
  ToolRun run = Tool({"build", made.string()}, columns);
  EXPECT_EQ(run.status, kExitRefused) << run.err;
  EXPECT_NE(run.err.find("no queda espacio en el disco"), std::string::npos) << run.err;
  EXPECT_TRUE(FilesIn(scratch.path / "disco").empty());
  // The mount point itself this time: the build did not make this folder, so it must clear its
  // files and leave the folder.
  const fs::path there = scratch.path / "disco";
  run = Tool({"build", there.string()}, columns);
  EXPECT_EQ(run.status, kExitRefused) << run.err;
  EXPECT_TRUE(fs::is_directory(there));
  EXPECT_TRUE(FilesIn(there).empty());
}

}  // namespace
}  // namespace comb1x2
