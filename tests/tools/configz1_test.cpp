// The installer tool configz1, run as a program of its own on folders of the host, and the
// program's configuration lookup reading what it wrote.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/configuration.h"
#include "app/formats/configuration_table.h"
#include "app/formats/configuration_table_writer.h"
#include "pc/dos_memory.h"
#include "support/fresh_program.h"
#include "support/scratch_folder.h"
#include "terminal/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testing_support::ScratchFolder;

// Standard output and standard error together, and the exit status.
terminal_testing::Output Configz1(std::vector<std::string> arguments) {
  // After the script, the first word becomes $0 and the rest "$@", so the shell runs the tool with
  // its arguments untouched: the quotes keep spaces and empty entries whole. exec puts the tool in
  // the shell's place, so the status is the tool's own.
  std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" 2>&1", ESCRUTINIO_CONFIGZ1};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return terminal_testing::RunProgram(argv);
}

// The stream-buffer iterator copies each byte as it is, blanks and line ends included. A file that
// cannot be opened gives an empty vector and no error, so two missing files would compare equal.
Bytes ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Holds an empty entry and one with a letter outside ASCII: the first must keep its place in the
// numbering, the second must survive the change of character set both ways.
const std::vector<std::string> kEntries = {
    "C:\\ESCRUTIN\\",       "C:\\ESCRUTIN\\DATOS\\", "A:\\",     "B:\\", "",
    "C:\\ESCRUTIN\\Peña\\", "C:\\ESCRUTIN\\DOS\\",   "C:\\SWZ\\"};

// Every entry ends its line, the last one too, and an empty entry gives an empty line.
std::string Lines(const std::vector<std::string>& texts) {
  std::string lines;
  for (const std::string& t : texts) lines += t + "\n";
  return lines;
}

TEST(Configz1, WritesBothFilesAlikeAndListsTheEntriesBack) {
  ScratchFolder folder;
  std::vector<std::string> arguments = {folder.path.string()};
  arguments.insert(arguments.end(), kEntries.begin(), kEntries.end());
  const auto written = Configz1(arguments);
  ASSERT_EQ(written.status, 0) << written.text;
  EXPECT_EQ(written.text, "");
  const Bytes table = ReadHost(folder.path / "CONFIGZ.1");
  EXPECT_EQ(ReadHost(folder.path / "CONFIGZ.1BK"), table);
  EXPECT_EQ(app::CheckedEntryCount(table), kEntries.size());
  // The literal is split after \xA4 because the next letter, a, is also a hexadecimal digit and
  // would be read as part of the escape.
  EXPECT_EQ(app::ConfigEntryText(table, 5),
            "C:\\ESCRUTIN\\Pe\xA4"
            "a\\")
      << "in CP850";
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.path))
    files.push_back(entry.path().filename().string());
  // A directory iterator gives names in no set order, so they are sorted before they are compared.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"CONFIGZ.1", "CONFIGZ.1BK"})) << "nothing left beside";

  const auto listed = Configz1({folder.path.string(), "--list"});
  EXPECT_EQ(listed.status, 0);
  // The listing is UTF-8 again, equal to what was given, although the table holds CP850.
  EXPECT_EQ(listed.text, Lines(kEntries));
}

TEST(Configz1, ATableOfAnotherLetterCaseIsReplacedNotDoubled) {
  ScratchFolder folder;
  // The stream is a temporary, closed at the end of this statement, so the old content is on the
  // disk before the tool runs.
  std::ofstream(folder.path / "configz.1") << "old";
  ASSERT_EQ(Configz1({folder.path.string(), "C:\\ESCRUTIN\\"}).status, 0);
  EXPECT_TRUE(fs::exists(folder.path / "configz.1"));
  EXPECT_FALSE(fs::exists(folder.path / "CONFIGZ.1"));
  // One entry read back shows that the old text was replaced by a table, and not merely left under
  // its name.
  EXPECT_EQ(app::CheckedEntryCount(ReadHost(folder.path / "configz.1")), 1);
}

TEST(Configz1, RefusesWhatCannotBeATableAndLeavesTheOldOneAlone) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  std::ofstream(folder.path / "a file") << "x";
  ASSERT_EQ(Configz1({dir, "C:\\ESCRUTIN\\DOS\\"}).status, 0);
  // Taken after a write that succeeded, so it holds a real table and the comparisons below cannot
  // pass on two empty reads.
  const Bytes before = ReadHost(folder.path / "CONFIGZ.1");
  // The status tells two kinds of refusal apart: 2 for a command line that is wrongly put, 1 for a
  // well-formed one whose entry or folder cannot be used. The text need only appear somewhere in
  // the output.
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* says;
  };
  // Entries are numbered from 0, so the bad second one is told as entry 1. The 80 letters are one
  // more than fits, the counterpart of the 79 accepted after the loop.
  const Case cases[] = {
      {{dir, "C:\\ESCRUTIN\\", "C:\\€\\"}, 1, "la entrada 1 («C:\\€\\») tiene caracteres"},
      {{dir, std::string(80, 'a')}, 1, "la entrada 0 ("},
      {{dir, "C:\\\x80\\"}, 1, "la página de códigos 850 no tiene"},  // not UTF-8
      {{}, 2, "falta la carpeta"},
      {{dir, "--entry"}, 2, "--entry sin valor"},
      {{dir, "--entry", "6"}, 2, "--entry espera N=RUTA"},
      {{dir, "--entry=x=C:\\"}, 2, "--entry espera N=RUTA"},
      {{dir, "--entry", "1000=C:\\"}, 2, "--entry espera N=RUTA"},
      {{dir, "--entry", "6=C:\\€\\"}, 1, "la entrada 6"},
      {{dir, "--lista"}, 2, "opción desconocida: --lista"},
      {{"--forzar", "x"}, 2, "opción desconocida: --forzar"},
      {{dir, "--list", "x"}, 2, "--list no lleva entradas"},
      {{(folder.path / "no-está").string(), "x"}, 1, "no existe la carpeta"},
      {{(folder.path / "a file").string(), "x"}, 1, "no es una carpeta"},
  };
  for (const Case& c : cases) {
    const auto run = Configz1(c.arguments);
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(run.status, c.status) << shown << "\n" << run.text;
    EXPECT_NE(run.text.find(c.says), std::string::npos) << shown << "\n" << run.text;
    // Compared after each case and not once at the end, so a table that was touched is laid to the
    // arguments that touched it.
    EXPECT_EQ(ReadHost(folder.path / "CONFIGZ.1"), before) << shown;
  }
  EXPECT_EQ(Configz1({dir, std::string(79, 'a')}).status, 0) << "79 bytes fill the 80 with the 0";
}

// The folder alone gets the table of an installation of the program; --entry changes one entry
// of it, or of the entries given, and grows the table where it names one past the end.
TEST(Configz1, TheDefaultTableAndEntriesSetOneByOne) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  // Seven entries, 0 to 6, of which only the last names the DOS folder.
  const std::vector<std::string> installation = {
      "C:\\ESCRUTIN\\", "C:\\ESCRUTIN\\", "C:\\ESCRUTIN\\",     "C:\\ESCRUTIN\\",
      "C:\\ESCRUTIN\\", "C:\\ESCRUTIN\\", "C:\\ESCRUTIN\\DOS\\"};
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> listed;
  };
  // Entry 8 is set where the table ends at 6, so entry 7 has to be filled in as well, and it gets
  // the program's folder. Entry 0 is replaced in its place.
  std::vector<std::string> with_swz = installation;
  with_swz[0] = "A:\\";
  with_swz.push_back("C:\\ESCRUTIN\\");
  with_swz.push_back("C:\\SWZ\\");
  std::vector<std::string> pena = installation;
  pena[6] = "C:\\ESCRUTIN\\Peña\\";
  const Case cases[] = {
      {{dir}, installation},
      {{dir, "--entry", "8=C:\\SWZ\\", "--entry=0=A:\\"}, with_swz},
      {{dir, "C:\\", "--entry", "2=C:\\DOS\\"}, {"C:\\", "C:\\ESCRUTIN\\", "C:\\DOS\\"}},
      {{dir, "--entry", "6=C:\\ESCRUTIN\\Peña\\"}, pena},
  };
  for (const Case& c : cases) {
    const std::string shown = ::testing::PrintToString(c.arguments);
    const auto written = Configz1(c.arguments);
    ASSERT_EQ(written.status, 0) << shown << "\n" << written.text;
    EXPECT_EQ(Configz1({dir, "--list"}).text, Lines(c.listed)) << shown;
    EXPECT_EQ(ReadHost(folder.path / "CONFIGZ.1BK"), ReadHost(folder.path / "CONFIGZ.1")) << shown;
  }
}

// What lies at CONFIGZ.1 comes from outside: a FIFO, a device or a huge file is refused at once
// (the list never blocks nor reads without end), and a write never goes through another name.
TEST(Configz1, ReadsOnlyARegularTableAndNeverWritesThroughAHardLink) {
  ScratchFolder folder;
  const fs::path table = folder.path / "CONFIGZ.1";
  struct Case {
    const char* what;
    // Puts one kind of thing at the table's name. It returns nothing, as the ASSERT inside the
    // first of them demands.
    std::function<void()> lay;
    const char* says;
  };
  // In the last case the comma first creates an empty file, since resize_file needs one that
  // exists, and then hands its path on. 65,537 bytes is one over 64 KiB.
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(table.c_str(), 0644), 0); }, "no es un fichero"},
      {"/dev/zero", [&] { fs::create_symlink("/dev/zero", table); }, "no es un fichero"},
      {"a folder", [&] { fs::create_directory(table); }, "no se puede leer"},
      {"over 64 KiB", [&] { fs::resize_file((std::ofstream(table), table), 65537); },
       "pasa de 64 KiB"},
  };
  for (const Case& c : cases) {
    // Removes whatever the case before left, a folder as well as a file; for the symbolic link it
    // takes away the link and not the device it points to. On the first pass there is nothing to
    // remove, which is no error.
    fs::remove_all(table);
    c.lay();
    // Opening a FIFO that has no writer can wait for ever, and /dev/zero has no end, so the time
    // is part of what is tested. The steady clock does not jump when the system's time is set.
    const auto started = std::chrono::steady_clock::now();
    const auto run = Configz1({folder.path.string(), "--list"});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.text.find(c.says), std::string::npos) << c.what << "\n" << run.text;
  }
  fs::remove_all(table);
  // Hard links at both names and at the old beside-name: the files outside keep their bytes.
  const fs::path outside = folder.path / "outside";
  // Within the scratch folder, because a hard link cannot reach into another file system.
  fs::create_directory(outside);
  for (const char* name : {"CONFIGZ.1", "CONFIGZ.1BK", "CONFIGZ.1.nuevo"}) {
    std::ofstream(outside / name) << "kept";
    // Now both names stand for one file, so a write in place through the name in the folder would
    // also change the bytes outside.
    fs::create_hard_link(outside / name, folder.path / name);
  }
  ASSERT_EQ(Configz1({folder.path.string()}).status, 0);
  for (const char* name : {"CONFIGZ.1", "CONFIGZ.1BK", "CONFIGZ.1.nuevo"}) {
    std::ifstream in(outside / name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept") << name;
  }
  // Shows that the run did write its default table of seven entries; otherwise the files outside
  // would keep their bytes for the wrong reason.
  EXPECT_EQ(app::CheckedEntryCount(ReadHost(table)), 7);
}

TEST(Configz1, ListingATableThatDoesNotAddUpOrIsMissingFails) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  EXPECT_EQ(Configz1({dir, "--list"}).status, 1) << "no table";
  ASSERT_EQ(Configz1({dir, "C:\\ESCRUTIN\\"}).status, 0);
  Bytes table = ReadHost(folder.path / "CONFIGZ.1");
  // Flips the lowest bit of one byte and leaves the length as it was. The words of a sound table
  // add up to 0, and with a single bit changed they no longer do.
  table[10] ^= 1;
  std::ofstream out(folder.path / "CONFIGZ.1", std::ios::binary);
  out.write(reinterpret_cast<const char*>(table.data()),
            static_cast<std::streamsize>(table.size()));
  // The tool is another process, so the bytes must be out of this stream's buffer before it
  // starts.
  out.close();
  const auto run = Configz1({dir, "--list"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.text.find("no es una tabla válida"), std::string::npos) << run.text;
}

TEST(Configz1, HelpAndVersionAnswerOnStandardOutput) {
  // Run without the shell that joins the two outputs, so that the text does not come by way of a
  // redirected standard error. The search from position 0 only matches at the very start.
  const auto help = terminal_testing::RunProgram({ESCRUTINIO_CONFIGZ1, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.text.rfind("Uso: configz1 CARPETA [ENTRADA0 ENTRADA1 ...]", 0), 0u) << help.text;
  const auto version = terminal_testing::RunProgram({ESCRUTINIO_CONFIGZ1, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.text.rfind("configz1 ", 0), 0u) << version.text;
}

TEST(ConfigTableWriter, TheTableAddsUpAndRefusesWhatTheLookupCouldNotRead) {
  // Called directly with the entries' own bytes. The lookup below gives the same bytes back, so
  // the writer does no conversion: the change to CP850 belongs to the tool.
  const auto table = app::ConfigTableBytes(kEntries);
  ASSERT_TRUE(table);
  EXPECT_EQ(app::ConfigWordSum(*table), 0);
  // The sum goes by words of two bytes, so an odd length would leave a byte outside it.
  EXPECT_EQ(table->size() % 2, 0u);
  // Bytes 2 and 3 form an offset, low byte first.
  EXPECT_EQ((*table)[2] | ((*table)[3] << 8), 8) << "the entry table after the header";
  for (size_t i = 0; i < kEntries.size(); ++i)
    EXPECT_EQ(app::ConfigEntryText(*table, static_cast<uint16_t>(i)), kEntries[i]) << i;

  // Each entry takes 80 bytes with its 0, so the text of 800 is 64,000 bytes, still below 65,536;
  // the header and the entry table are what carry it past the limit. With 799 the text is 63,920
  // and the whole fits, as the last line of this test expects.
  const std::vector<std::string> many(800, std::string(79, 'x'));  // past 64 KB of offsets
  // The length is given for the third one because a plain literal would stop at the 0 inside it.
  // Stored as it is, such an entry would be read back only as far as that 0.
  const std::vector<std::vector<std::string>> refused = {
      {}, {std::string(80, 'x')}, {std::string("a\0b", 3)}, many};
  for (const auto& entries : refused)
    EXPECT_FALSE(app::ConfigTableBytes(entries)) << entries.size();
  EXPECT_TRUE(app::ConfigTableBytes(std::vector<std::string>(799, std::string(79, 'x'))));
}

// Adds nothing to the fixture; it gives the test below its own suite name and the fixture's Boot
// and Run.
class LookupOfWhatConfigz1Wrote : public testing_support::FreshProgram {};

// The demo's table, in an installation anywhere on the host: the program's own lookup finds
// it beside the program and gives its entry 6.
TEST_F(LookupOfWhatConfigz1Wrote, GivesEntrySixToTheShellsLookup) {
  ScratchFolder scratch;
  // The space and the letter outside ASCII test the host's path, which both the tool and the
  // booted machine have to follow.
  const fs::path home = scratch.path / "peña del barrio";
  fs::create_directories(home);
  Boot(testing_support::InstalledMachine(home, home));
  const std::string entry0 = "C:\\ESCRUTIN\\";
  // The first six entries are alike and only entry 6 differs, so a lookup that took another entry
  // would be seen.
  ASSERT_EQ(Configz1({home.string(), entry0, entry0, entry0, entry0, entry0, entry0,
                      "C:\\ESCRUTIN\\DOS\\"})
                .status,
            0);
  bool found = false;
  // An entry takes at most 80 bytes with its 0, so it fits; the buffer starts as zeros, so it
  // reads as an empty text if nothing is written.
  uint8_t destination[81] = {};
  // The lookup runs inside the booted program and hands its results out through the captured
  // variables, so the checks can be made after it has ended.
  Run([&] { found = app::GetConfiguredDirectory(6, destination); });
  EXPECT_TRUE(found);
  EXPECT_STREQ(reinterpret_cast<const char*>(destination), "C:\\ESCRUTIN\\DOS\\");
  // Whatever DOS memory the lookup took for the table must have been given back.
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
}

}  // namespace
