// comb1x2 kit: a member's copy of the organiser's folder, run in the test's own process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/formats/configuration_table.h"
#include "comb1x2/installation/installation_table.h"
#include "comb1x2/tool.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;
using testing_support::Tool;
using testing_support::ToolRun;
using Bytes = std::vector<uint8_t>;

// A file that cannot be opened reads as an empty vector, not as an error. Two missing files would
// therefore compare equal, which is why the tests also look at the list of names from FilesUnder.
Bytes ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and a tool
// run on the next line sees it whole. Earlier contents are truncated.
void WriteHost(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Every file under the folder, as paths inside it, in order.
std::vector<std::string> FilesUnder(const fs::path& folder) {
  std::vector<std::string> names;
  // Folders themselves are left out, so an empty DOS folder would not show in the list; files
  // inside it appear as "DOS/ZDOS.MAR".
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), folder).string());
  // Directory iteration has no fixed order. Sorting by bytes makes the result comparable with a
  // literal list, where "COMBIMAT.1X2" comes before "COMB_1X2.000" because 'I' is less than '_',
  // and lower-case names come last.
  std::sort(names.begin(), names.end());
  return names;
}

// Looks at the owner's execute bit alone; a file that is not there counts as not executable.
bool Executable(const fs::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 && (status.st_mode & S_IXUSR) != 0;
}

std::string Columns(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string column;
    // Writes i in base 3, lowest digit first, with 0, 1 and 2 as the signs 1, X and 2. For i = 5
    // the digits are 2, 1, 0, ..., which gives "2X1111111111111". Columns stay distinct while i is
    // below 3^15.
    for (int m = 0, v = i; m < 15; ++m, v /= 3) column += "1X2"[v % 3];
    text += column + "\n";
  }
  return text;
}

// The organiser's folder: a combination, the record and the title, and a program to hand out.
class KitTest : public ::testing::Test {
 protected:
  // Leaves the copy folder unmade, so a plain run of Kit has to create it. The refusal test also
  // calls this by hand to rebuild the organiser's folder between cases, so it must work again once
  // that folder has been removed.
  void SetUp() override {
    fs::create_directories(organiser);
    ASSERT_EQ(Tool({"build", organiser.string()}, Columns(40)).status, kExitDone);
    ASSERT_EQ(Tool({"matchday", organiser.string(), "--jornada", "7"}).status, kExitDone);
    WriteHost(organiser / "PERSCOP.1X2", std::string(4080, ' '));
    // A file made through a stream gets no execute bit, so finding the copied program executable
    // shows that the tool set the bit itself.
    WriteHost(program, "#!/bin/sh\necho escrutinio\n");
  }
  // Returns the run without asserting on it, so that tests of refusals can use it as well as tests
  // of success.
  ToolRun Kit(std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"kit", organiser.string(), copy.string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Tool(arguments);
  }

  // Must be declared before the paths below: members are initialised in order of declaration, and
  // those paths are built from scratch.path.
  ScratchFolder scratch;
  const fs::path organiser = scratch.path / "organizador";
  const fs::path copy = scratch.path / "copia de la peña";
  const fs::path program = scratch.path / "escrutinio-estático";
};

TEST_F(KitTest, TheCopyHoldsWhatAMemberNeeds) {
  const ToolRun run = Kit({"--program", program.string()});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, "Copia escrita en " + copy.string() + "\n");
  // Comparing the whole list catches a surplus file as well as a missing one. The two CONFIGZ
  // files are made by the tool here, as SetUp puts no such table in the organiser's folder.
  EXPECT_EQ(FilesUnder(copy),
            (std::vector<std::string>{"COMBIMAT.1X2", "COMB_1X2.000", "COMB_1X2.PAR", "CONFIGZ.1",
                                      "CONFIGZ.1BK", "DOS/ZDOS.MAR", "JORNADA.1X2", "LEEME.txt",
                                      "PERSCOP.1X2", "escrutinio"}));
  for (const char* name : {"COMB_1X2.000", "COMB_1X2.PAR", "JORNADA.1X2", "PERSCOP.1X2"})
    EXPECT_EQ(ReadHost(copy / name), ReadHost(organiser / name)) << name;
  EXPECT_EQ(ReadHost(copy / "escrutinio"), ReadHost(program));
  EXPECT_TRUE(Executable(copy / "escrutinio"));
  EXPECT_TRUE(Executable(copy / "DOS" / "ZDOS.MAR"));
  const Bytes table = ReadHost(copy / "CONFIGZ.1");
  EXPECT_EQ(ReadHost(copy / "CONFIGZ.1BK"), table);
  // Fatal on failure, because the lines after it read entry 6, which exists only if the table has
  // seven entries.
  ASSERT_EQ(app::CheckedEntryCount(table), 7);
  EXPECT_EQ(app::ConfigEntryText(table, 0), "C:\\ESCRUTIN\\");
  EXPECT_EQ(app::ConfigEntryText(table, 6), "C:\\ESCRUTIN\\DOS\\");
  EXPECT_EQ(Tool({"check", copy.string()}).status, kExitDone);
  const Bytes readme = ReadHost(copy / "LEEME.txt");
  const std::string text(readme.begin(), readme.end());
  for (const char* told : {"./escrutinio", "F10", "Alt+D", "Alt+1"})
    EXPECT_NE(text.find(told), std::string::npos) << told;
}

// Without a record or a title in the organiser's folder the copy has none; with a table of its
// own, that table goes into the copy as both files.
TEST_F(KitTest, TakesTheFolderOwnTableAndOnlyTheFilesItHas) {
  fs::remove(organiser / "PERSCOP.1X2");
  fs::rename(organiser / "JORNADA.1X2", organiser / "jornada.1x2");  // found in any case
  ASSERT_EQ(Tool({"check", organiser.string()}).status, kExitDone);
  std::string reason;
  Bytes own;
  // Two entries, unlike the seven of the table the tool makes by itself, so equal bytes below can
  // come only from this one. It is stored in lower case and expected in the copy under the
  // upper-case names.
  ASSERT_TRUE(EncodeConfigTable({"C:\\ESCRUTIN\\", "D:\\PEÑA\\"}, own, reason));
  std::ofstream(organiser / "configz.1", std::ios::binary)
      .write(reinterpret_cast<const char*>(own.data()), static_cast<std::streamsize>(own.size()));
  ASSERT_EQ(Kit({"--without-program"}).status, kExitDone);
  EXPECT_EQ(FilesUnder(copy),
            (std::vector<std::string>{"COMBIMAT.1X2", "COMB_1X2.000", "COMB_1X2.PAR", "CONFIGZ.1",
                                      "CONFIGZ.1BK", "DOS/ZDOS.MAR", "JORNADA.1X2", "LEEME.txt"}));
  EXPECT_EQ(ReadHost(copy / "CONFIGZ.1"), own);
  EXPECT_EQ(ReadHost(copy / "CONFIGZ.1BK"), own);
}

// A copy made again with --force is the new combination whole: no column file of the old one
// is left; the member's other files stay.
TEST_F(KitTest, ForceReplacesAnOlderCopysCombinationWhole) {
  ScratchFolder bigger;
  ASSERT_EQ(Tool({"build", bigger.path.string()}, Columns(20000)).status, kExitDone);
  ASSERT_EQ(Tool({"kit", bigger.path.string(), copy.string(), "--without-program"}).status,
            kExitDone);
  // Makes sure that 20000 columns do spill into a second column file. Without that, its absence
  // after the copy is made again from 40 columns would prove nothing.
  ASSERT_TRUE(fs::exists(copy / "COMB_1X2.001"));
  WriteHost(copy / "notas.txt", "mías");
  ASSERT_EQ(Kit({"--without-program", "--force"}).status, kExitDone);
  EXPECT_FALSE(fs::exists(copy / "COMB_1X2.001"));
  EXPECT_EQ(ReadHost(copy / "COMB_1X2.PAR"), ReadHost(organiser / "COMB_1X2.PAR"));
  EXPECT_TRUE(fs::exists(copy / "notas.txt"));
  EXPECT_EQ(Tool({"check", copy.string()}).status, kExitDone);
}

// The archive unpacks into a folder of its name holding what a folder copy holds, byte for byte;
// an archive already there is replaced only with --force.
TEST_F(KitTest, TheArchiveUnpacksIntoTheSameCopy) {
  ASSERT_EQ(Kit({"--program", program.string()}).status, kExitDone);
  // The space and the ñ have to survive both the tool's own handling of the name and the shell
  // command below, where single quotes keep the path one argument.
  const fs::path archive = scratch.path / "para la peña.tar.gz";
  const ToolRun run = Tool(
      {"kit", organiser.string(), "--archive", archive.string(), "--program", program.string()});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, "Copia escrita en " + archive.string() + "\n");
  const fs::path unpacked = scratch.path / "unpacked";
  fs::create_directory(unpacked);
  ASSERT_EQ(
      std::system(("tar xzf '" + archive.string() + "' -C '" + unpacked.string() + "'").c_str()),
      0);
  const fs::path folder = unpacked / "para la peña";
  ASSERT_EQ(FilesUnder(folder), FilesUnder(copy));
  for (const std::string& name : FilesUnder(copy))
    EXPECT_EQ(ReadHost(folder / name), ReadHost(copy / name)) << name;
  // The byte comparison says nothing about file modes, so the execute bits kept by the archive are
  // checked apart.
  EXPECT_TRUE(Executable(folder / "escrutinio"));
  EXPECT_TRUE(Executable(folder / "DOS" / "ZDOS.MAR"));

  const Bytes before = ReadHost(archive);
  const ToolRun again = Tool({"kit", organiser.string(), "--archive", archive.string()});
  EXPECT_EQ(again.status, kExitRefused);
  EXPECT_NE(again.err.find("ya existe: use --force"), std::string::npos) << again.err;
  EXPECT_EQ(ReadHost(archive), before);
  EXPECT_EQ(Tool({"kit", organiser.string(), "--archive", archive.string(), "--force",
                  "--without-program"})
                .status,
            kExitDone);
  // The replacement leaves the program out, so its bytes must differ from those of the first
  // archive.
  EXPECT_NE(ReadHost(archive), before);
  EXPECT_EQ(Tool({"kit", organiser.string(), copy.string(), "--archive", archive.string()}).status,
            kExitUsage)
      << "an archive or a folder, not both";
}

TEST_F(KitTest, RefusesWhatWouldMakeABrokenCopyAndWritesNothing) {
  struct Case {
    const char* what;
    // Runs after a fresh SetUp and spoils one thing, so the refusal can be put down to that alone.
    std::function<void(const fs::path& organiser, const fs::path& copy)> arrange;
    std::vector<std::string> options;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"a copy folder that is not empty",
       []([[maybe_unused]] const fs::path& organiser, [[maybe_unused]] const fs::path& copy) {
         fs::create_directories(copy);
         WriteHost(copy / "algo", "x");
       },
       {"--without-program"},
       kExitRefused,
       "no está vacío: use --force"},
      {"a copy that is a file",
       []([[maybe_unused]] const fs::path& organiser, [[maybe_unused]] const fs::path& copy) {
         WriteHost(copy, "x");
       },
       {"--without-program", "--force"},
       kExitRefused,
       "no es un directorio"},
      {"a defective combination",
       []([[maybe_unused]] const fs::path& organiser, [[maybe_unused]] const fs::path& copy) {
         // Opening for both reading and writing keeps the existing contents. One byte at offset 7
         // is overwritten and the file keeps its size, so the refusal has to come from the
         // contents.
         std::fstream f(organiser / "COMB_1X2.000",
                        std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(7);
         f.put('\x55');
       },
       {"--without-program"},
       kExitRefused,
       "combinación no válida"},
      {"no mismatch table",
       []([[maybe_unused]] const fs::path& organiser, [[maybe_unused]] const fs::path& copy) {
         fs::remove(organiser / "COMBIMAT.1X2");
       },
       {"--without-program"},
       kExitRefused,
       "COMBIMAT.1X2"},
      {"a table of its own that does not add up",
       []([[maybe_unused]] const fs::path& organiser, [[maybe_unused]] const fs::path& copy) {
         WriteHost(organiser / "CONFIGZ.1", std::string(16, '\x01'));
       },
       {"--without-program"},
       kExitRefused,
       "CONFIGZ.1 no es una tabla válida"},
      {"a program that is not there",
       [](const fs::path&, const fs::path&) {},
       {"--program", "/no/está"},
       kExitRefused,
       "no se encuentra el programa /no/está"},
      {"both program options",
       [](const fs::path&, const fs::path&) {},
       {"--program", "x", "--without-program"},
       kExitUsage,
       "no van juntas"},
  };
  for (const Case& c : cases) {
    // Each case starts from a good organiser's folder and no copy; otherwise what one case left
    // behind could cause the next one's refusal.
    fs::remove_all(copy);
    fs::remove_all(organiser);
    SetUp();
    c.arrange(organiser, copy);
    const ToolRun run = Kit(c.options);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << "\n" << run.err;
    // Also holds where the copy is a plain file: a path below a file simply does not exist, and
    // fs::exists answers false without throwing.
    EXPECT_FALSE(fs::exists(copy / "COMB_1X2.PAR")) << c.what;
    EXPECT_FALSE(fs::exists(copy / "DOS")) << c.what << ": a folder the copy made is removed";
  }
  EXPECT_EQ(Tool({"kit", organiser.string()}).status, kExitUsage);
}

}  // namespace
}  // namespace comb1x2
