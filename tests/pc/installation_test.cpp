// Drive C: shows the installation folder as C:\ESCRUTIN\ wherever it lies on the host; D: is the
// host's '/'.
#include "pc/installation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc/critical_error.h"
#include "pc/dos_files.h"
#include "pc/interrupts.h"
#include "pc/memory.h"
#include "pc/path_translation.h"
#include "pc/text/cp850.h"
#include "support/another_user.h"
#include "support/fresh_program.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace pc::dos;

// Address 3000:0000, linear 0x30000: the transfer area that the reads and writes of these tests
// share. Each read overwrites what the last one left.
constexpr pc::FarPtr kBuffer{0x3000, 0};

// Makes the missing folders on the way. The stream is a temporary, closed at the end of its
// statement, so the bytes are in the file before the next DOS call looks for it.
void WriteHost(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as an empty string, just like an empty file, so a test of absence needs
// fs::exists.
std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): ñ is C3 B1 and counts once, €
// is E2 82 AC and counts once.
size_t CharactersOf(const std::string& utf8) {
  size_t n = 0;
  for (const char c : utf8) n += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  return n;
}

// A folder under the base whose whole path is this many characters, its names with blanks, ñ
// and € (which CP850 has not), none longer than 100 characters.
fs::path FolderOfLength(const fs::path& base, size_t characters) {
  std::string path = base.string();
  const std::string seed = "/Peña € ";
  while (CharactersOf(path) < characters) {
    const size_t left = characters - CharactersOf(path);
    // The seed is 11 bytes for 8 characters, so the bound is 111. With 170 characters left, the
    // first name is a slash and 99 x's; the 70 then left take the seed and 62 x's. The slash
    // counts towards the 100.
    std::string name = left > seed.size() + 100 ? "/" : seed;
    while (CharactersOf(name) < std::min<size_t>(left, 100)) name += 'x';
    if (left - CharactersOf(name) == 1) name.pop_back();  // never leave a lone '/' to end on
    path += name;
  }
  return path;
}

// The result is used without a test, so the text must be one that CP850 can spell.
std::string Cp850(const char* utf8) { return *pc::cp850::FromUtf8(utf8); }

class Installation : public testing_support::FreshProgram {
 protected:
  // Boots the machine with the drives that DrivesOfInstallation derives from the two host folders.
  // The program path is the same DOS path whatever the host folder is. A test may call it again to
  // start over with other drives.
  void BootInstalled(const fs::path& installation, const fs::path& working_folder) {
    const InstalledDrives installed = DrivesOfInstallation(installation, working_folder);
    pc::MachineConfig config = testing_support::TestMachine();
    config.program_path = std::string(kInstalledProgramPath);
    config.drives = installed.drives;
    config.current_drive = installed.current_drive;
    Boot(config);
  }
  // Reads at most 100 bytes through the DOS calls. A failed open comes back as the text "error"
  // and the DOS code, so a failed comparison shows why the file was not opened.
  std::string Read(std::string_view dos_path) {
    const DosReply h = OpenHandle(dos_path, kReadWrite);
    if (!h.ok()) return "error " + std::to_string(h.ax);
    const DosReply n = ReadHandle(h.ax, kBuffer, 100);
    CloseHandle(h.ax);
    // AX holds the number of bytes read, which sizes the string before the bytes are copied out of
    // the PC's memory.
    std::string out(n.ax, '\0');
    pc::CopyFromPc(std::span(reinterpret_cast<uint8_t*>(out.data()), out.size()), kBuffer);
    return out;
  }
  testing_support::ScratchFolder scratch_;
};

TEST_F(Installation, AnyHostFolderIsCEscrutinAndItsFilesAreFound) {
  // All four lengths are beyond the 63 characters a DOS current directory can hold, so the files
  // can be reached only because the host path is hidden behind \ESCRUTIN.
  for (const size_t length : {68, 69, 150, 200}) {
    const fs::path home = FolderOfLength(scratch_.path / std::to_string(length), length);
    ASSERT_EQ(CharactersOf(home.string()), length);
    WriteHost(home / "Jornada.1x2", "jornada");
    WriteHost(home / "Sub" / "COMB_1X2.PAR", "par");
    BootInstalled(home, home);
    SCOPED_TRACE(home.string());
    EXPECT_EQ(CurrentDrive(), kDriveC);
    EXPECT_EQ(FindDrive(kDriveC)->current_directory, "\\ESCRUTIN");
    // Absolute, relative, in any case, in a folder below.
    EXPECT_EQ(Read("C:\\ESCRUTIN\\JORNADA.1X2"), "jornada");
    EXPECT_EQ(Read("jornada.1x2"), "jornada");
    EXPECT_EQ(Read("C:\\escrutin\\SUB\\comb_1x2.par"), "par");
    // An existing file is given in the host's own spelling, not in the capitals asked for. A new
    // file, below, keeps the name as the program wrote it.
    EXPECT_EQ(ToHostPath("C:\\ESCRUTIN\\JORNADA.1X2").path, (home / "Jornada.1x2").string());
    // What the program makes lands beside it.
    const DosReply made = CreateHandle("C:\\ESCRUTIN\\JORNADA.$$$", 0);
    ASSERT_TRUE(made.ok());
    CloseHandle(made.ax);
    EXPECT_TRUE(fs::exists(home / "JORNADA.$$$"));
  }
  // The host's root as the installation: C:\ESCRUTIN\TMP is /tmp.
  BootInstalled("/", "/");
  EXPECT_EQ(ToHostPath("C:\\ESCRUTIN\\TMP").path, "/tmp");
}

TEST_F(Installation, TheCurrentDirectoryIsTheWorkingFolderWhereDosCanHoldIt) {
  // These folders are not made on the host: for the table of cases the drives must follow from the
  // paths alone.
  const fs::path home = "/srv/peña/instalación";
  const std::string d_of_63(63, 'd');  // "D:\" and 63 characters: the longest DOS holds
  struct Case {
    fs::path working_folder;
    uint8_t drive;
    std::string directory;  // CP850
  };
  // ESCRUTIN and its backslash take 9 of the 63 characters, so a name of 54 still fits below the
  // installation and one of 55 makes 64 and falls back to \ESCRUTIN.
  const Case cases[] = {
      {home, kDriveC, "\\ESCRUTIN"},
      {home / "Jornadas" / "Peña 23", kDriveC, Cp850("\\ESCRUTIN\\Jornadas\\Peña 23")},
      {home.string() + "/", kDriveC, "\\ESCRUTIN"},
      {"/home/ana/peña", kDriveD, Cp850("\\home\\ana\\peña")},
      {"/srv/peña", kDriveD, Cp850("\\srv\\peña")},  // the installation's parent lies outside
      {"/", kDriveD, ""},
      {"/" + d_of_63, kDriveD, "\\" + d_of_63},
      // Too long for DOS, or a name CP850 cannot spell: the installation folder.
      {"/" + d_of_63 + "d", kDriveC, "\\ESCRUTIN"},
      {home / std::string(55, 's'), kDriveC, "\\ESCRUTIN"},
      {"/home/ana/€", kDriveC, "\\ESCRUTIN"},
      {home / "€", kDriveC, "\\ESCRUTIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.working_folder.string());
    const InstalledDrives installed = DrivesOfInstallation(home, c.working_folder);
    ASSERT_EQ(installed.drives.size(), 2u);
    EXPECT_EQ(installed.current_drive, c.drive);
    // The drives come in the order C:, D:. The directory is compared on the drive that became
    // current, the other one's is not looked at.
    EXPECT_EQ(installed.drives[c.drive == kDriveC ? 0 : 1].current_directory, c.directory);
    EXPECT_EQ(installed.drives[1].host_root, "/");
    EXPECT_EQ(installed.drives[1].kind, DriveKind::kFixed);
  }
  // An installation named through a link holds the working folder spelt as the host spells it.
  fs::create_directories(scratch_.path / "peña" / "Sub");
  fs::create_directory_symlink(scratch_.path / "peña", scratch_.path / "enlace");
  // The two paths share no text beyond the scratch folder, so comparing them as written would put
  // the working folder outside the installation, on D:.
  const InstalledDrives linked =
      DrivesOfInstallation(scratch_.path / "enlace", scratch_.path / "peña" / "Sub");
  EXPECT_EQ(linked.current_drive, kDriveC);
  EXPECT_EQ(linked.drives[0].current_directory, "\\ESCRUTIN\\Sub");
  // The longest that fits below the installation: 54 characters after C:\ESCRUTIN.
  EXPECT_EQ(DrivesOfInstallation(home, home / std::string(54, 's')).drives[0].current_directory,
            "\\ESCRUTIN\\" + std::string(54, 's'));
}

TEST_F(Installation, CsRootHoldsTheInstallationAndItsSwzFolderAndNothingElse) {
  const fs::path home = scratch_.path / "peña";
  WriteHost(home / "Jornada.1x2", "jornada");
  WriteHost(home / "swz" / "PALETA.EXE", "paleta");
  // U+00A0 is byte FF in CP850, which is how the DOS path below names this folder. The two
  // PALETA.EXE differ in content, so opening the wrong folder shows.
  WriteHost(home / "SWZ\u00A0" / "PALETA.EXE", "paleta de la peña");
  WriteHost(scratch_.path / "FUERA.TXT", "fuera");
  BootInstalled(home, home);
  EXPECT_EQ(Read("C:\\SWZ\\PALETA.EXE"), "paleta");
  EXPECT_EQ(Read("C:\\SWZ\xFF\\PALETA.EXE"), "paleta de la peña");  // SWZ and a no-break space
  // From C:\ESCRUTIN, .. leads to the root of C: and not to the host folder that holds the
  // installation.
  EXPECT_EQ(Read("C:\\ESCRUTIN\\..\\ESCRUTIN\\JORNADA.1X2"), "jornada");
  // clang-format off
  struct Case { const char* what; std::function<DosReply()> call; uint16_t error; };
  // FUERA.TXT does exist on the host beside the installation, so a success would mean that C:
  // shows what lies outside. Looking for a file in the root finds nothing, a path above the root
  // or through an unknown folder is no path, and whatever would change the root is denied. The
  // calls are lambdas so that they run in the loop, after the boot.
  const Case cases[] = {
    {"open beside the folder",      [] { return OpenHandle("C:\\FUERA.TXT", kReadOnly); },          kFileNotFound},
    {"open through ..",             [] { return OpenHandle("..\\FUERA.TXT", kReadOnly); },          kFileNotFound},
    {"open above the root",         [] { return OpenHandle("C:\\ESCRUTIN\\..\\..\\FUERA.TXT", kReadOnly); }, kPathNotFound},
    {"open of the root",            [] { return OpenHandle("C:\\", kReadOnly); },                   kAccessDenied},
    {"open in an unknown folder",   [] { return OpenHandle("C:\\OTRA\\X.TXT", kReadOnly); },        kPathNotFound},
    {"create in the root",          [] { return CreateHandle("C:\\NUEVO.TXT", 0); },                kAccessDenied},
    {"create through ..",           [] { return CreateHandle("C:\\ESCRUTIN\\..\\FUERA.TXT", 0); },  kAccessDenied},
    {"delete in the root",          [] { return DeletePath("C:\\FUERA.TXT"); },                     kAccessDenied},
    {"rename into the root",        [] { return RenamePath("C:\\ESCRUTIN\\JORNADA.1X2", "C:\\J.1X2"); }, kAccessDenied},
    {"rename the folder away",      [] { return RenamePath("C:\\ESCRUTIN", "C:\\OTRO"); },          kAccessDenied},
    {"rename out of the root",      [] { return RenamePath("C:\\X.TXT", "C:\\ESCRUTIN\\X.TXT"); },  kAccessDenied},
  };
  // clang-format on
  for (const Case& c : cases) {
    const DosReply reply = c.call();
    EXPECT_FALSE(reply.ok()) << c.what;
    EXPECT_EQ(reply.ax, c.error) << c.what;
  }
  EXPECT_EQ(ReadHost(scratch_.path / "FUERA.TXT"), "fuera");
  // Still two entries, peña and FUERA.TXT, and three in the installation: the refused calls left
  // no new file and moved nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path), fs::directory_iterator()), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), 3);
  EXPECT_EQ(ReadHost(home / "Jornada.1x2"), "jornada");
  // Without a SWZ folder there is none on C:.
  fs::remove_all(home / "swz");
  fs::remove_all(home / "SWZ\u00A0");
  BootInstalled(home, home);
  // The same answer as for C:\OTRA above: the folder itself is unknown, not just the file in it.
  EXPECT_EQ(OpenHandle("C:\\SWZ\\PALETA.EXE", kReadOnly).ax, kPathNotFound);
  EXPECT_EQ(OpenHandle("C:\\SWZ\xFF\\PALETA.EXE", kReadOnly).ax, kPathNotFound);
}

// The working folder is the parent of the installation, so the program starts on D:. That needs a
// scratch path DOS can hold: at most 63 characters after the root, all in CP850.
TEST_F(Installation, CsSpaceIsTheInstallationsFileSystemsAndDIsTheHostsRoot) {
  const fs::path home = scratch_.path / "peña";
  fs::create_directories(home);
  WriteHost(scratch_.path / "FUERA.TXT", "fuera");
  BootInstalled(home, scratch_.path);
  struct statvfs host {};
  ASSERT_EQ(statvfs(home.c_str(), &host), 0);
  // f_blocks counts units of f_frsize bytes; it is widened to 64 bits first so that the product
  // cannot wrap on a large disk.
  EXPECT_EQ(SpaceOf(kDriveC).total_bytes, uint64_t{host.f_blocks} * host.f_frsize);
  EXPECT_EQ(CurrentDrive(), kDriveD);
  EXPECT_EQ(Read("FUERA.TXT"), "fuera");
  std::string d_path;
  // The DOS form comes back without a drive letter, which is put before it below.
  ASSERT_TRUE(DosFormUnderRoot("/", (scratch_.path / "FUERA.TXT").string(), d_path));
  EXPECT_EQ(Read("D:" + d_path), "fuera");
}

// What the critical-error handler saw.
int write_protect_errors = 0;
// The low byte of DI carries the error code, and AL takes the answer. Fail ends the call, which
// then returns access denied to the program instead of being tried again.
void CountWriteProtect(pc::Registers& regs) {
  if ((regs.di & 0xFF) == kCriticalWriteProtect) ++write_protect_errors;
  regs.set_al(kAnswerFail);
}

// Another user's installation: its files read, and every write meets a write-protected disk.
TEST_F(Installation, AFileTheUserMayReadButNotWriteIsOnAWriteProtectedDisk) {
  const fs::path home = scratch_.path / "ajena";
  WriteHost(home / "JORNADA.1X2", "jornada");
  // Replaces the scratch folder's permissions with 0755: another user must be able to pass through
  // it to reach the installation, but not write in it.
  fs::permissions(scratch_.path, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  BootInstalled(home, home);
  write_protect_errors = 0;
  pc::WriteVector(pc::kCriticalErrorVector, pc::RegisterRoutine(CountWriteProtect));
  // An ASSERT that fails in here leaves the lambda only; the test goes on after the call.
  const auto held = testing_support::AsAnotherUser([&] {
    // Opening for reading and writing succeeds although the user may not write; the refusal waits
    // until the first write.
    const DosReply h = OpenHandle("JORNADA.1X2", kReadWrite);  // the attribute is clear
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(ReadHandle(h.ax, kBuffer, 7).ax, 7);
    EXPECT_EQ(WriteHandle(h.ax, kBuffer, 7).ax, kAccessDenied);
    EXPECT_EQ(write_protect_errors, 1);
    EXPECT_TRUE(CloseHandle(h.ax).ok());
    EXPECT_EQ(CreateHandle("JORNADA.$$$", 0).ax, kAccessDenied);
    EXPECT_EQ(DeletePath("JORNADA.1X2").ax, kAccessDenied);
    // One from the write above, one from the create and one from the delete.
    EXPECT_EQ(write_protect_errors, 3);
  });
  // An empty result means the body was not run as another user, so it must be tested before *held
  // is read.
  if (!held) GTEST_SKIP() << "only root can run a test as another user";
  EXPECT_TRUE(*held);
  EXPECT_EQ(ReadHost(home / "JORNADA.1X2"), "jornada");
  EXPECT_FALSE(fs::exists(home / "JORNADA.$$$"));
}

}  // namespace
