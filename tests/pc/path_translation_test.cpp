/*
 * Checks how DOS paths become host paths, and back. ToHostPath matches each name against what
 * exists on the host, while SpellHostPath only joins the names as typed. The HostMapping cases run
 * on a folder tree built in SetUp, with C: mounted on it and \SOCIO current, so that relative
 * paths start there. The table cases compare each result with the host folder's own path plus an
 * expected tail. The last two tests call pure conversions and need no machine.
 */
#include "pc/path_translation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pc/dos_errors.h"
#include "pc/drives.h"
#include "pc/text/cp850.h"
#include "support/fresh_program.h"

namespace {

namespace fs = std::filesystem;
using pc::dos::HostPath;
using pc::dos::ToHostPath;

// The folders come first because ofstream creates none and would fail without a word; the content
// is immaterial, as the cases only look at names and existence.
void MakeFile(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

// A C: with mixed-case names as a Linux user leaves them, and the current directory in SOCIO.
class HostMapping : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    root_ = pc_.HostFolder('C');
    MakeFile(root_ / "Socio" / "Jornada.1x2");
    MakeFile(root_ / "Socio" / "año.txt");  // "AÑO.TXT" on the PC
    MakeFile(root_ / "Socio" / "Datos" / "COMB_1X2.PAR");
    fs::create_directories(root_ / "Socio" / "Vacia");
    pc::MachineConfig config = testing_support::TestMachine();
    // With \SOCIO current, the bare name JORNADA.1X2 resolves to Socio/Jornada.1x2 under root_.
    config.drives = {{pc::dos::kDriveC, pc::dos::DriveKind::kFixed, root_.string(), "\\SOCIO"}};
    Reboot(config);
  }
  // Powers on again with the drives given (the folders stay: they belong to the first boot).
  void Reboot(const pc::MachineConfig& config) { pc::PowerOn(config); }
  // Stays the first folder of C: even after a case mounts the drive elsewhere, so expected paths
  // can still be built from it.
  fs::path root_;
};

struct MappingCase {
  const char* dos_path;  // UTF-8 here, CP850 on the PC
  // Zero for success. In the table a missing folder, an empty name or a climb above the root gives
  // 3, a wildcard 2 and an unknown drive 15.
  uint16_t error;
  const char* host_below_root;  // expected host path under C:'s folder
  // False with error 0 means that the folder was found but its last name was not, as for a file
  // about to be created; that name then keeps its typed case.
  bool exists;
};

// Names found take the host's spelling: from \SOCIO, "..\SOCIO\.\JORNADA.1X2" climbs to the root,
// enters Socio, stays there and ends at /Socio/Jornada.1x2.
TEST_F(HostMapping, NamesMatchWhatExistsWhateverTheirCase) {
  // clang-format off
  const MappingCase cases[] = {
    {"C:\\SOCIO\\JORNADA.1X2",        0, "/Socio/Jornada.1x2",          true},
    {"c:\\socio\\jornada.1x2",        0, "/Socio/Jornada.1x2",          true},
    {"C:/Socio/Datos/comb_1x2.par",   0, "/Socio/Datos/COMB_1X2.PAR",   true},
    {"C:\\SOCIO\\AÑO.TXT",            0, "/Socio/año.txt",              true},
    {"C:\\SOCIO\\Nuevo.Dat",          0, "/Socio/Nuevo.Dat",            false},
    {"JORNADA.1X2",                  0, "/Socio/Jornada.1x2",          true},
    {"DATOS\\COMB_1X2.PAR",          0, "/Socio/Datos/COMB_1X2.PAR",   true},
    {"..\\SOCIO\\.\\JORNADA.1X2",     0, "/Socio/Jornada.1x2",          true},
    {"C:\\SOCIO\\VACIA\\",            0, "/Socio/Vacia",                true},
    {"C:\\NOHAY\\JORNADA.1X2",       3, "",                           false},
    {"C:\\SOCIO\\JORNADA.1X2\\X",     3, "",                           false},
    {"C:\\..\\ETC\\PASSWD",          3, "",                           false},
    {"C:\\SOCIO\\\\JORNADA.1X2",      3, "",                           false},
    {"C:",                           3, "",                           false},
    {"C:\\SOCIO\\*.1X2",              2, "",                           false},
    {"Q:\\JORNADA.1X2",             15, "",                           false},
    {"1:\\JORNADA.1X2",             15, "",                           false},
  };
  // clang-format on
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.dos_path);
    const auto cp850 = pc::cp850::FromUtf8(c.dos_path);
    ASSERT_TRUE(cp850);
    const HostPath host = ToHostPath(*cp850);
    EXPECT_EQ(host.error, c.error);
    // A failed translation is judged by its code alone; path, exists and drive are not looked at.
    if (c.error != 0) continue;
    EXPECT_EQ(host.path, root_.string() + c.host_below_root);
    EXPECT_EQ(host.exists, c.exists);
    EXPECT_EQ(host.drive, pc::dos::kDriveC);
  }
}

// SetUp already made Jornada.1x2, so two names now differ only in case; this needs a host file
// system that tells them apart.
TEST_F(HostMapping, AnExactSpellingWinsOverOneThatDiffersInCase) {
  MakeFile(root_ / "Socio" / "JORNADA.1X2");
  EXPECT_EQ(ToHostPath("C:\\SOCIO\\JORNADA.1X2").path, (root_ / "Socio" / "JORNADA.1X2").string());
  EXPECT_EQ(ToHostPath("C:\\SOCIO\\Jornada.1x2").path, (root_ / "Socio" / "Jornada.1x2").string());
}

struct SpellingCase {
  const char* dos_path;
  bool error;
  // Empty for the root itself: "C:\SOCIO\.." is spelt as root_ with no trailing slash.
  const char* host_below_root;  // the names as spelt, whatever exists
};

// The spelling asks the host nothing, and keeps the host folder of the last DOS folder spelt: a
// path is spelt the same whether its folder was the last one spelt or not, and a drive that now
// stands for another host folder is spelt afresh.
TEST_F(HostMapping, APathIsSpeltAsItsNamesAreWhicheverFolderCameBefore) {
  // clang-format off
  const SpellingCase cases[] = {
    {"C:\\SOCIO\\JORNADA.1X2",    false, "/SOCIO/JORNADA.1X2"},
    {"C:\\Socio\\Jornada.1x2",    false, "/Socio/Jornada.1x2"},
    {"C:\\SOCIO\\DATOS\\X.PAR",   false, "/SOCIO/DATOS/X.PAR"},
    {"\\SOCIO\\X",                false, "/SOCIO/X"},
    {"JORNADA.1X2",               false, "/SOCIO/JORNADA.1X2"},
    {"C:JORNADA.1X2",             false, "/SOCIO/JORNADA.1X2"},
    {"DATOS\\X",                  false, "/SOCIO/DATOS/X"},
    {"..\\SOCIO\\.\\X",           false, "/SOCIO/X"},
    {"C:\\SOCIO\\VACIA\\",        false, "/SOCIO/VACIA"},
    {"C:\\SOCIO\\..",             false, ""},
    {"C:\\X",                     false, "/X"},
    {"C:\\SOCIO\\\\X",          true,  ""},
    {"C:\\..\\X",                 true,  ""},
    {"C:\\SOCIO\\*.1X2",          true,  ""},
    {"C:\\SOC?O\\X",              true,  ""},
    {"Q:\\X",                     true,  ""},
    {"C:",                        true,  ""},
  };
  // clang-format on
  pc::dos::HostPath spelt;
  for (const SpellingCase& c : cases) {
    SCOPED_TRACE(c.dos_path);
    pc::dos::SpellHostPath("C:\\OTRA\\CARPETA\\X", spelt);  // another folder kept
    pc::dos::SpellHostPath(c.dos_path, spelt);
    // Copied because the next call writes over spelt; the two results must agree whether or not
    // the folder was the one kept.
    const pc::dos::HostPath first = spelt;
    pc::dos::SpellHostPath(c.dos_path, spelt);  // its own folder kept
    EXPECT_EQ(first.error != 0, c.error);
    EXPECT_EQ(spelt.error != 0, c.error);
    if (c.error) continue;
    EXPECT_EQ(first.path, root_.string() + c.host_below_root);
    EXPECT_EQ(spelt.path, first.path);
    EXPECT_EQ(spelt.drive, pc::dos::kDriveC);
  }
  // Leaves \SOCIO as the folder kept under the old mount, so that a stale one would show after the
  // reboot.
  pc::dos::SpellHostPath("C:\\SOCIO\\JORNADA.1X2", spelt);
  EXPECT_EQ(spelt.path, root_.string() + "/SOCIO/JORNADA.1X2");
  const fs::path other = root_ / "Socio";
  pc::MachineConfig config = testing_support::TestMachine();
  config.drives = {{pc::dos::kDriveC, pc::dos::DriveKind::kFixed, other.string(), "\\DATOS"}};
  Reboot(config);
  pc::dos::SpellHostPath("C:\\SOCIO\\JORNADA.1X2", spelt);
  // The result is Socio/SOCIO/JORNADA.1X2 under root_, though no such folder exists, since
  // spelling does not look at the disk.
  EXPECT_EQ(spelt.path, other.string() + "/SOCIO/JORNADA.1X2");
  // A relative name must follow the new current directory, \DATOS, and not the earlier \SOCIO.
  pc::dos::SpellHostPath("X.PAR", spelt);
  EXPECT_EQ(spelt.path, other.string() + "/DATOS/X.PAR");
}

// The form carries no drive letter and is in CP850; the root itself gives an empty string.
TEST(DosFormOfHostFolder, IsTheFolderBelowTheRootWithBackslashes) {
  std::string out;
  ASSERT_TRUE(pc::dos::DosFormUnderRoot("/", "/home/socio/peña", out));
  EXPECT_EQ(out, *pc::cp850::FromUtf8("\\home\\socio\\peña"));
  ASSERT_TRUE(pc::dos::DosFormUnderRoot("/", "/", out));
  EXPECT_EQ(out, "");
  // "/srv/ab" starts with the characters of "/srv/a" but is not below it: the root must end where
  // a name ends.
  EXPECT_FALSE(pc::dos::DosFormUnderRoot("/srv/a", "/srv/ab", out));
  // CP850 has no such character, so the folder has no DOS form and the call reports failure.
  EXPECT_FALSE(pc::dos::DosFormUnderRoot("/", "/home/\xE2\x82\xAC", out));  // the euro sign
}

TEST(UpperCaseOfCp850, FoldsAccentedLettersAsDosDoes) {
  const auto lower = *pc::cp850::FromUtf8("añoçéü");
  const auto upper = *pc::cp850::FromUtf8("AÑOÇÉÜ");
  // Each of these letters is a single byte in CP850, so the same index in both strings is the same
  // letter.
  for (size_t i = 0; i < lower.size(); ++i)
    EXPECT_EQ(pc::dos::UpperCaseCp850(static_cast<uint8_t>(lower[i])),
              static_cast<uint8_t>(upper[i]));
  EXPECT_EQ(pc::dos::UpperCaseCp850('1'), '1');
}

}  // namespace
