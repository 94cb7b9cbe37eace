/*
 * Tests the lookup of a directory in CONFIGZ.1 and the repair that a bad or missing table sets off
 * from its backup, CONFIGZ.1BK. The first tests check and read tables held in memory; the later
 * ones put files on a simulated PC, queue the boxes and keys they expect, then run the lookup and
 * compare its result and the files left behind. The queue has to be filled before the run, since
 * the program takes its keys from it. The last test reaches the lookup through the whole program.
 */
#include "app/configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/formats/configuration_table.h"
#include "app/objects.h"
#include "app/startup.h"
#include "dialogs/message_box.h"
#include "dos/result_status.h"
#include "engine/events.h"
#include "pc/dos_memory.h"
#include "pc/installation.h"
#include "pc/sim/simulated_pc.h"
#include "pc/text/cp850.h"
#include "pc/text/text.h"
#include "support/fresh_program.h"
#include "support/program_scenario.h"
#include "support/scratch_folder.h"
#include "support/screen_bytes.h"

namespace {

namespace fs = std::filesystem;
using namespace pc::sim;
using testing_support::ScreenHolds;
using Bytes = std::vector<uint8_t>;

constexpr auto kNotFromHere = " ERROR: No ejecute el programa desde este directorio "_cp850;
constexpr auto kNoBaseDirectory =
    " ERROR: No encontrado el directorio base de la aplicación "_cp850;
constexpr auto kNoConfigPath = " ERROR: No encontrado path del CONFIGZ.1 "_cp850;
constexpr auto kRunInstaller =
    "Ejecute desde el disco de instalación [a:/b:] CONFIGZ1 [c/d..]"_cp850;
constexpr auto kFatalNoFiles = " ¡ ERROR FATAL ! No encontrado fichero CONFIGZ.1 (y BK) "_cp850;
constexpr auto kFatalInsertDisk =
    " Introduzca disco de instalación y ejecute \"CONFIGZ1 [disco destino]\" "_cp850;
constexpr auto kCreateFailed = " ERROR : Fallo en la creación de fichero "_cp850;
constexpr auto kQuestion = " ¿ OTRO ESCRUTINIO ? "_cp850;

void PutWord(Bytes& b, size_t at, uint16_t w) {
  b[at] = static_cast<uint8_t>(w);
  b[at + 1] = static_cast<uint8_t>(w >> 8);
}

// The check word made right for the table as it stands.
void Seal(Bytes& table) {
  // The old check word has to be 0 while the sum is taken, or it would count in the new one. The
  // new word brings the sum to 0 modulo 65,536: a sum of 0x1234 gives 0xEDCC, and a sum of 0 gives
  // 0x10000, which the cast cuts to 0.
  PutWord(table, 6, 0);
  PutWord(table, 6, static_cast<uint16_t>(0x10000 - app::ConfigWordSum(table)));
}

// A table as the installer writes it: header, entry table, texts.
Bytes MakeTable(const std::vector<std::string>& entries) {
  Bytes t(8, 0);
  PutWord(t, 0, 0x5A31);  // words the program does not use
  PutWord(t, 2, 8);
  PutWord(t, 4, 0x0102);
  // The texts start after the 8-byte header, one word per entry and the end word. Seven entries
  // put them at 8 + 14 + 2 = 24, so with kEntries the first word is 24 and the second 32, past the
  // 7 characters and the 0 of the first text.
  size_t text_at = 8 + 2 * entries.size() + 2;
  Bytes texts;
  for (const std::string& e : entries) {
    t.resize(t.size() + 2);
    PutWord(t, t.size() - 2, static_cast<uint16_t>(text_at + texts.size()));
    texts.insert(texts.end(), e.begin(), e.end());
    texts.push_back(0);
  }
  t.resize(t.size() + 2);
  PutWord(t, t.size() - 2, app::kEndOfEntries);
  t.insert(t.end(), texts.begin(), texts.end());
  Seal(t);
  return t;
}

// Seven entries, 0 to 6, make a table of 96 bytes: entry i has its word at 8 + 2 * i and the texts
// begin at 24. Tests that spoil a byte of it count on this layout.
const std::vector<std::string> kEntries = {"C:\\APP\\",      "C:\\APP\\DAT\\", "A:\\",
                                           "C:\\APP\\TMP\\", "C:\\APP\\BIN\\", "C:\\APP\\HLP\\",
                                           "C:\\APP\\DOS\\"};

TEST(ConfigurationTable, OnlyASoundTableHasEntries) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> edit;
    std::optional<uint16_t> entries;
  };
  // A changed byte left unsealed tests the check word. The refused cases that seal again have a
  // right sum, so the refusal has to come from the entry table or its pointers.
  const Case cases[] = {
      {"as written", [](Bytes&) {}, 7},
      {"one byte changed", [](Bytes& t) { t[20] ^= 0x01; }, std::nullopt},
      {"an odd last byte is not counted", [](Bytes& t) { t.push_back(0x77); }, 7},
      {"shorter than its header", [](Bytes& t) { t.resize(6); }, std::nullopt},
      {"entry table beyond the end",
       [](Bytes& t) {
         PutWord(t, 2, 0xFFF0);
         Seal(t);
       },
       std::nullopt},
      {"entry table in the last byte",
       [](Bytes& t) {
         t.push_back(0);
         // The added byte makes 97, so the entry table would start at byte 96 and its first word
         // would need byte 97, one past the end.
         PutWord(t, 2, static_cast<uint16_t>(t.size() - 1));
         Seal(t);
       },
       std::nullopt},
      {"a text beyond the end",
       [](Bytes& t) {
         PutWord(t, 8 + 2 * 3, 0x4000);
         Seal(t);
       },
       std::nullopt},
      {"no end of the entry table",
       [](Bytes& t) {
         t.resize(8 + 2 * 7);  // the entry table runs to the end without 0xFFFF
         Seal(t);
       },
       std::nullopt},
      {"no entries at all", [](Bytes& t) { t = MakeTable({}); }, 0},
  };
  for (const Case& c : cases) {
    Bytes table = MakeTable(kEntries);
    c.edit(table);
    EXPECT_EQ(app::CheckedEntryCount(table), c.entries) << c.what;
  }
}

TEST(ConfigurationTable, AnEntrysTextStopsAtItsZeroAtEightyBytesOrAtTheEnd) {
  EXPECT_EQ(app::ConfigEntryText(MakeTable(kEntries), 6), "C:\\APP\\DOS\\");
  EXPECT_EQ(app::ConfigEntryText(MakeTable(kEntries), 0), "C:\\APP\\");
  EXPECT_EQ(app::ConfigEntryText(MakeTable(kEntries), 7), std::nullopt);
  EXPECT_EQ(app::ConfigEntryText(MakeTable({std::string(100, 'D')}), 0), std::string(80, 'D'));
  Bytes unterminated = MakeTable({"C:\\X\\"});
  unterminated.pop_back();  // the text's 0: the file now ends inside the text
  unterminated.push_back('Y');
  // The file still has 18 bytes, so the Y lies in the last word summed and the check word has to
  // be made again.
  Seal(unterminated);
  ASSERT_TRUE(app::CheckedEntryCount(unterminated));
  EXPECT_EQ(app::ConfigEntryText(unterminated, 0), "C:\\X\\Y");
}

std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteHost(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

class Configuration : public testing_support::FreshProgram {
 public:
  void SetUp() override { BootAs("C:\\APP\\PROG.EXE"); }
  void BootAs(const char* program_path) {
    pc::MachineConfig config = testing_support::TestMachine();
    config.program_path = program_path;
    Boot(config);
    app_ = fs::path(pc_.HostFolder('C')) / "APP";
    fs::create_directories(app_);
  }
  pc::sim::SimulatedPc& Pc() { return pc_; }
  fs::path Config() const { return app_ / "CONFIGZ.1"; }
  fs::path Backup() const { return app_ / "CONFIGZ.1BK"; }
  void Install(const Bytes& config, const Bytes& backup) {
    WriteHost(Config(), config);
    WriteHost(Backup(), backup);
  }

  // The next box shows these lines; a key closes it.
  void ExpectBox(std::vector<std::string> lines) {
    // The lines are captured by value, because the step runs after this call has returned. Looking
    // comes before the key, since the key closes the box. The comparison is on CP850 bytes; UTF-8
    // is only for the failure message.
    pc_.Add(pc_.Do([lines] {
      for (const std::string& line : lines)
        EXPECT_TRUE(ScreenHolds(line)) << "not shown: " << pc::cp850::ToUtf8(line) << "\n"
                                       << ScreenPicture();
    }));
    pc_.Add(Key(engine::KEY_ENTER));
  }
  void ExpectFatalEnd() {
    ExpectBox({std::string(kFatalNoFiles.view()), std::string(kFatalInsertDisk.view())});
  }

  // A lookup run to its end; the exit code when it ended the program.
  struct Lookup {
    bool found = false;
    std::string text;
    std::optional<uint8_t> exit;
  };
  Lookup Look(uint16_t entry) {
    Lookup result;
    uint8_t destination[81];
    // Filled with 0xEE so that a right text shows the lookup wrote the closing 0 itself: 80
    // characters and that 0 fill the 81 bytes.
    std::fill(std::begin(destination), std::end(destination), 0xEE);
    result.exit = Run([&] { result.found = app::GetConfiguredDirectory(entry, destination); });
    if (result.found) result.text = reinterpret_cast<const char*>(destination);
    // These two are checked after a lookup that ended the program as well: the boxes queued
    // beforehand were used up, and no DOS memory block is left in use.
    EXPECT_EQ(pc_.StepsLeft(), 0u) << "a box the test expected was not shown";
    EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0) << "the table's block is released";
    return result;
  }

  fs::path app_;
};

TEST_F(Configuration, ASoundTableGivesTheEntrysDirectoryWithoutAWord) {
  const Bytes table = MakeTable(kEntries);
  Install(table, table);
  const Lookup got = Look(6);
  EXPECT_TRUE(got.found);
  EXPECT_EQ(got.text, "C:\\APP\\DOS\\");
  EXPECT_EQ(dos::ResultStatus, dos::kStatusSuccess);
  EXPECT_EQ(ReadHost(Config()), AsString(table));
  EXPECT_EQ(ReadHost(Backup()), AsString(table));
}

TEST_F(Configuration, AltDInAQuestionRunsTheShellFromEntrySix) {
  Install(MakeTable(kEntries), MakeTable(kEntries));
  WriteHost(app_ / "DOS" / "ZDOS.MAR", Bytes{'#', '!'});
  app::InstallObjects();  // hands the library the lookup, as the program's start does
  // Alt+D starts the shell while the question stays open, so the N is still needed to answer it.
  pc_.Script({Key(engine::KEY_ALT_D), Key('N')});
  Run([] { dialogs::AskYesNo(dialogs::OneLine(kQuestion.data())); });
  ASSERT_EQ(pc_.Children().size(), 1u);
  EXPECT_EQ(pc_.Children()[0].dos_path, "C:\\APP\\DOS\\ZDOS.MAR");
  EXPECT_EQ(fs::path(pc_.Children()[0].host_path), app_ / "DOS" / "ZDOS.MAR");
}

TEST_F(Configuration, ABadTableIsRepairedFromTheBackupWhichIsMadeAgain) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  // Byte 30 is the closing backslash of entry 0, so a fault in one entry sets off the repair
  // though entry 6 is asked for. The second case has a right check word and only a wrong pointer,
  // 0x7FF0 in a file of 96 bytes.
  const Case cases[] = {
      {"one byte changed", [](Bytes& t) { t[30] ^= 0x40; }},
      {"an entry pointing outside the file",
       [](Bytes& t) {
         PutWord(t, 8 + 2 * 6, 0x7FF0);
         Seal(t);
       }},
  };
  for (const Case& c : cases) {
    BootAs("C:\\APP\\PROG.EXE");
    const Bytes good = MakeTable(kEntries);
    Bytes bad = good;
    c.spoil(bad);
    Install(bad, good);
    // 0x3C is the DOS create call. The difference counts this lookup's creates alone: one for
    // CONFIGZ.1 and one for CONFIGZ.$$$, which then takes the backup's name.
    const int creates_before = pc_.DosCalls(0x3C);
    const Lookup got = Look(6);
    EXPECT_TRUE(got.found) << c.what;
    EXPECT_EQ(got.text, "C:\\APP\\DOS\\") << c.what;
    EXPECT_EQ(pc_.Halts(), 0) << c.what << ": the repair is silent";
    EXPECT_EQ(ReadHost(Config()), AsString(good)) << c.what;
    EXPECT_EQ(ReadHost(Backup()), AsString(good)) << c.what;
    EXPECT_EQ(pc_.DosCalls(0x3C) - creates_before, 2) << c.what << ": restored, then backed up";
    EXPECT_FALSE(fs::exists(app_ / "CONFIGZ.$$$")) << c.what;
  }
}

// The repair writes CONFIGZ.1 again and renews the backup under a temporary name: a link lying
// at either name (a symbolic one, or another name of a file outside) is replaced, never written.
TEST_F(Configuration, ARepairWhereALinkLiesLeavesTheFileOutsideAlone) {
  struct Case {
    const char* what;
    const char* name;
    bool hard;
  };
  const Case cases[] = {
      {"a symbolic link at the new backup", "CONFIGZ.$$$", false},
      {"a hard link at the new backup", "CONFIGZ.$$$", true},
      {"a hard link at the table", "CONFIGZ.1", true},
  };
  for (const Case& c : cases) {
    BootAs("C:\\APP\\PROG.EXE");
    const Bytes good = MakeTable(kEntries);
    Bytes bad = good;
    bad[30] ^= 0x40;
    Install(bad, good);
    const fs::path target = fs::path(pc_.HostFolder('C')) / "AJENO.TXT";
    const fs::path at = app_ / c.name;
    // For the link at CONFIGZ.1 the file outside has to hold the bad table, because the lookup
    // reads it through the link and must find a reason to repair. CONFIGZ.$$$ does not exist yet,
    // so there the file holds just an x.
    WriteHost(target, fs::exists(at) ? bad : Bytes{'x'});
    const std::string outside = ReadHost(target);
    fs::remove(at);
    if (c.hard)
      fs::create_hard_link(target, at);
    else
      fs::create_symlink(target, at);
    EXPECT_TRUE(Look(6).found) << c.what;
    EXPECT_EQ(ReadHost(target), outside) << c.what;
    EXPECT_EQ(ReadHost(Config()), AsString(good)) << c.what;
    EXPECT_EQ(ReadHost(Backup()), AsString(good)) << c.what;
    EXPECT_FALSE(fs::is_symlink(Backup())) << c.what;
    // A count of 1 shows a file of its own: had the repair written through the hard link, the name
    // would still share the file outside and count 2.
    EXPECT_EQ(fs::hard_link_count(Config()), 1u) << c.what;
    EXPECT_EQ(fs::hard_link_count(Backup()), 1u) << c.what;
    // symlink_status looks at the link itself, so a link left behind is seen even if its target
    // has gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(app_ / "CONFIGZ.$$$"))) << c.what;
  }
}

// Installed anywhere on the host, the program finds its configuration beside it, and entry 6
// names the installation's own DOS folder.
TEST_F(Configuration, InAnInstallationEntrySixIsTheInstallationsDosFolder) {
  testing_support::ScratchFolder scratch;
  // The folder's name alone has 90 characters, more than the 80 that are read of an entry's text,
  // so the host path could not stand in the table; the short DOS path in entry 6 has to lead
  // there.
  const fs::path home = scratch.path / "quinielas de la peña" / std::string(90, 'x');
  Boot(testing_support::InstalledMachine(home, home));
  app_ = home;
  std::vector<std::string> entries = kEntries;
  entries[6] = "C:\\ESCRUTIN\\DOS\\";
  Install(MakeTable(entries), MakeTable(entries));
  WriteHost(home / "DOS" / "ZDOS.MAR", Bytes{'#', '!'});
  app::InstallObjects();
  pc_.Script({Key(engine::KEY_ALT_D), Key('N')});
  Run([] { dialogs::AskYesNo(dialogs::OneLine(kQuestion.data())); });
  ASSERT_EQ(pc_.Children().size(), 1u);
  EXPECT_EQ(pc_.Children()[0].dos_path, "C:\\ESCRUTIN\\DOS\\ZDOS.MAR");
  EXPECT_EQ(fs::path(pc_.Children()[0].host_path), home / "DOS" / "ZDOS.MAR");
}

TEST_F(Configuration, ACorruptTableWithoutBackupEndsTheProgram) {
  Bytes bad = MakeTable(kEntries);
  bad[12] ^= 0xFF;
  WriteHost(Config(), bad);
  ExpectFatalEnd();
  const Lookup got = Look(6);
  EXPECT_EQ(got.exit, app::kExitRunFailed);
  EXPECT_FALSE(got.found);
}

TEST_F(Configuration, AFailedRestoreKeepsTheBackupAndEndsTheProgram) {
  struct Case {
    const char* what;
    std::function<void(Configuration&)> arrange;
    std::vector<std::string> first_box;  // before the fatal one, if any
  };
  // A create that fails is reported in a box before the fatal one; a backup that fails its check
  // is not, so that case queues the fatal box alone.
  const Case cases[] = {
      {"the copy over CONFIGZ.1 fails",
       [](Configuration& t) { t.Pc().InjectFault(pc::sim::OnFile(0x3C, "CONFIGZ.1", 0x1F)); },
       {std::string(kCreateFailed.view())}},
      {"the backup does not check either",
       [](Configuration& t) {
         Bytes bad_backup = MakeTable(kEntries);
         bad_backup[9] ^= 0x10;
         WriteHost(t.Backup(), bad_backup);
       },
       {}},
  };
  for (const Case& c : cases) {
    BootAs("C:\\APP\\PROG.EXE");
    Bytes bad = MakeTable(kEntries);
    bad[15] ^= 0x02;
    Install(bad, MakeTable(kEntries));
    // The case is arranged after Install, which would otherwise write a good backup over the bad
    // one. The backup is read only then, so the later comparison is with what the lookup found.
    c.arrange(*this);
    const std::string backup_before = ReadHost(Backup());
    if (!c.first_box.empty()) ExpectBox(c.first_box);
    ExpectFatalEnd();
    const Lookup got = Look(6);
    EXPECT_EQ(got.exit, app::kExitRunFailed) << c.what;
    EXPECT_EQ(ReadHost(Backup()), backup_before) << c.what << ": the backup stays where it was";
  }
}

TEST_F(Configuration, ABackupThatCannotBeRenewedKeepsTheOldOneAndTheLookupFails) {
  const Bytes good = MakeTable(kEntries);
  Bytes bad = good;
  bad[25] ^= 0x08;
  Install(bad, good);
  pc_.InjectFault(pc::sim::OnFile(0x3C, "CONFIGZ.$$$", 0x1F));  // the new backup, made aside
  ExpectBox({std::string(kCreateFailed.view())});
  // CONFIGZ.1 has been restored by the time the new backup fails, so the program goes on; this
  // lookup reports failure all the same.
  const Lookup got = Look(6);
  EXPECT_FALSE(got.exit);
  EXPECT_FALSE(got.found);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  EXPECT_EQ(ReadHost(Config()), AsString(good));
  EXPECT_EQ(ReadHost(Backup()), AsString(good));
  EXPECT_FALSE(fs::exists(app_ / "CONFIGZ.$$$"));
  // The repair ran once: the next lookup finds the restored file.
  EXPECT_TRUE(Look(6).found);
}

TEST_F(Configuration, AnEntryBeyondTheTableFailsAfterTheRepair) {
  const Bytes good = MakeTable(kEntries);
  Install(good, good);
  const int creates_before = pc_.DosCalls(0x3C);
  // The entries are 0 to 6, so 7 is one too many. The table is sound, yet the missing entry sets
  // off the repair as a bad table would, and the lookup fails because the restored table lacks it
  // too.
  const Lookup got = Look(7);
  EXPECT_FALSE(got.exit);
  EXPECT_FALSE(got.found);
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  EXPECT_EQ(pc_.DosCalls(0x3C) - creates_before, 2) << "the repair runs once";
  EXPECT_EQ(ReadHost(Config()), AsString(good));
  EXPECT_EQ(ReadHost(Backup()), AsString(good));
  // Without a backup the same lookup is fatal.
  fs::remove(Backup());
  ExpectFatalEnd();
  EXPECT_EQ(Look(7).exit, app::kExitRunFailed);
}

TEST_F(Configuration, AMissingConfigurationShowsCodeThreeAndIsRestoredForTheNextLookup) {
  const Bytes good = MakeTable(kEntries);
  WriteHost(Backup(), good);
  ExpectBox({"  3 ", "C:\\APP\\CONFIGZ.1"});
  ExpectBox({std::string(kNoConfigPath.view()), std::string(kRunInstaller.view())});
  // This lookup fails although the backup is copied back during it; the one after it reads the
  // restored table.
  const Lookup got = Look(6);
  EXPECT_FALSE(got.exit);
  EXPECT_FALSE(got.found);
  EXPECT_EQ(ReadHost(Config()), AsString(good));
  EXPECT_EQ(ReadHost(Backup()), AsString(good));
  const Lookup next = Look(6);
  EXPECT_TRUE(next.found);
  EXPECT_EQ(next.text, "C:\\APP\\DOS\\");
}

TEST_F(Configuration, AProgramWithoutABaseDirectoryShowsItsCodeThenTheFatalMessage) {
  struct Case {
    const char* program_path;
    std::string code_line;
    std::string message;
  };
  // The first path has no folder between the root and the program, and the second has a folder
  // name of 14 letters where a DOS name has up to 8; both give code 2. The third has neither drive
  // nor folder and gives code 1.
  const Case cases[] = {
      {"C:\\PROG.EXE", "  2 ", std::string(kNoBaseDirectory.view())},
      {"C:\\AFOLDERTOOLONG\\PROG.EXE", "  2 ", std::string(kNoBaseDirectory.view())},
      {"PROG.EXE", "  1 ", std::string(kNotFromHere.view())},
  };
  for (const Case& c : cases) {
    BootAs(c.program_path);
    ExpectBox({c.code_line});
    ExpectBox({c.message});
    ExpectFatalEnd();
    EXPECT_EQ(Look(6).exit, app::kExitRunFailed) << c.program_path;
  }
}

// The whole program: Alt+D in its question to leave, with the configuration spoilt and no backup.
class ConfigurationInTheProgram : public testing_support::ProgramScenario {};

TEST_F(ConfigurationInTheProgram, AFatalConfigurationEndsWithoutSavingTheMatchday) {
  // No matchday record is written here, so finding none at the end proves that nothing was saved.
  WriteMismatchTable();
  WriteSampleCombination();
  Bytes bad = MakeTable({"C:\\PENA\\", "", "", "", "", "", "C:\\PENA\\DOS\\"});
  bad[10] ^= 0x01;
  WriteHost(Folder() / "CONFIGZ.1", bad);
  // The 1 changes the matchday, which a normal end would save. F10 brings up the question to
  // leave, and Alt+D in it makes the lookup; the Enter closes the fatal box.
  pc_.Script({Key('1'), Key(engine::KEY_F10), Key(engine::KEY_ALT_D), pc_.Do([] {
                EXPECT_TRUE(ScreenHolds(kFatalNoFiles.view())) << ScreenPicture();
                EXPECT_TRUE(ScreenHolds(kFatalInsertDisk.view()));
              }),
              Key(engine::KEY_ENTER)});
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_FALSE(ReadSavedMatchday());
  EXPECT_TRUE(pc_.Children().empty());
}

}  // namespace
