/*
 * Drives the simulated DOS file calls with DOS paths and handles and checks the results on the
 * host, where drives C: and A: are ordinary folders. A typical test prepares host files, puts
 * bytes into the PC's memory at kBuffer, makes the calls, reads carry and ax from the reply, and
 * then compares the host file. Device errors take a second path: they raise the critical-error
 * interrupt, whose recording handler fills the global critical_log. That log is shared by the
 * tests, so the fixture clears it before each one and RecordCriticalErrors before each new
 * recording.
 */
#include "pc/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/critical_error.h"
#include "pc/drives.h"
#include "pc/interrupts.h"
#include "pc/memory.h"
#include "support/fresh_program.h"
#include "support/read_only_mount.h"

namespace {

namespace fs = std::filesystem;
using namespace pc::dos;

// Reads and writes share this one address, so a read overlays what PutInPc left there, and
// TakeFromPc sees both.
constexpr pc::FarPtr kBuffer{0x3000, 0};

std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Makes the folders above the file, replaces any old contents, and closes the stream at the end of
// the statement, so the bytes are on the host before the next DOS call looks.
void WriteHost(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void PutInPc(const std::string& bytes) {
  pc::CopyToPc(kBuffer, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Copies length bytes whatever the last read returned; bytes beyond its count are those that lay
// in the buffer before.
std::string TakeFromPc(size_t length) {
  std::string out(length, '\0');
  pc::CopyFromPc(std::span(reinterpret_cast<uint8_t*>(out.data()), length), kBuffer);
  return out;
}

// What the critical-error handler of a test saw, and what it answers.
struct CriticalErrorLog {
  int calls = 0;
  uint16_t ax = 0;
  uint16_t di = 0;
  uint8_t answer = kAnswerIgnore;
};
CriticalErrorLog critical_log;

// ax has to be saved before the answer is set, because the answer goes into al, which on entry
// holds the drive number. The handler is a plain function with no room for test state, hence the
// global log.
void RecordingHandler(pc::Registers& regs) {
  ++critical_log.calls;
  critical_log.ax = regs.ax;
  critical_log.di = regs.di;
  regs.set_al(critical_log.answer);
}

class DosFiles : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    c_ = pc_.HostFolder('C');
    a_ = pc_.HostFolder('A');
    critical_log = {};
  }
  // Clears the log and then sets the answer; in the other order the clearing would put
  // kAnswerIgnore back. Calling it again in a test restarts the call count at 0.
  void RecordCriticalErrors(uint8_t answer) {
    critical_log = {};
    critical_log.answer = answer;
    pc::WriteVector(pc::kCriticalErrorVector, pc::RegisterRoutine(RecordingHandler));
  }
  fs::path c_, a_;
};

TEST_F(DosFiles, CreateWriteSeekAndReadBackThroughHandles) {
  const DosReply created = CreateHandle("C:\\DATOS.BIN", 0);
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(created.ax, kFirstFileHandle);
  PutInPc("hola mundo");
  EXPECT_EQ(WriteHandle(created.ax, kBuffer, 10).ax, 10);
  EXPECT_EQ(SeekHandle(created.ax, kFromEnd, 0).position, 10u);
  EXPECT_EQ(SeekHandle(created.ax, kFromStart, 5).position, 5u);
  // The filler tells read bytes from old ones: from position 5 of 10 there are 5 bytes left, so
  // mundo replaces the first five dots and the others stay.
  PutInPc("..........");
  EXPECT_EQ(ReadHandle(created.ax, kBuffer, 10).ax, 5);  // past the end: what is there
  EXPECT_EQ(TakeFromPc(10), "mundo.....");
  ASSERT_TRUE(CloseHandle(created.ax).ok());
  EXPECT_EQ(ReadHost(c_ / "DATOS.BIN"), "hola mundo");
  EXPECT_EQ(CloseHandle(created.ax).ax, kInvalidHandle);
}

TEST_F(DosFiles, AWriteOfNoBytesCutsTheFileAtThePosition) {
  WriteHost(c_ / "CORTAR.TXT", "0123456789");
  const DosReply h = OpenHandle("C:\\CORTAR.TXT", kReadWrite);
  ASSERT_TRUE(h.ok());
  SeekHandle(h.ax, kFromStart, 4);
  EXPECT_TRUE(WriteHandle(h.ax, kBuffer, 0).ok());
  CloseHandle(h.ax);
  EXPECT_EQ(ReadHost(c_ / "CORTAR.TXT"), "0123");
}

// The file pointer and the size each handle keeps: its own writes move both, a seek from the
// end counts from the size, a seek before the start fails and leaves the pointer where it was,
// and two handles on one file have pointers of their own.
TEST_F(DosFiles, EachHandleKeepsItsPositionAndTheSizeItsWritesGive) {
  WriteHost(c_ / "DATOS.BIN", "0123456789");
  const DosReply a = OpenHandle("C:\\DATOS.BIN", kReadWrite);
  const DosReply b = OpenHandle("C:\\DATOS.BIN", kReadOnly);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(SeekHandle(a.ax, kFromEnd, -3).position, 7u);
  EXPECT_EQ(ReadHandle(a.ax, kBuffer, 3).ax, 3);
  EXPECT_EQ(TakeFromPc(3), "789");
  EXPECT_EQ(ReadHandle(a.ax, kBuffer, 3).ax, 0);  // at the end
  // A seek past the end is allowed and changes no size. The write of 1 byte at 12 then makes the
  // file 12 + 1 = 13 bytes long, with bytes 10 and 11 as the gap.
  EXPECT_EQ(SeekHandle(a.ax, kFromStart, 12).position, 12u);
  PutInPc("x");
  EXPECT_EQ(WriteHandle(a.ax, kBuffer, 1).ax, 1);  // past the end: the gap reads as zeros
  EXPECT_EQ(SeekHandle(a.ax, kFromEnd, 0).position, 13u);
  // 13 - 14 would be position -1, so the seek fails; the next line reads the pointer back by
  // moving it 0 bytes.
  EXPECT_TRUE(SeekHandle(a.ax, kFromCurrent, -14).carry);
  EXPECT_EQ(SeekHandle(a.ax, kFromCurrent, 0).position, 13u);
  EXPECT_EQ(SeekHandle(a.ax, kFromStart, 5).position, 5u);
  EXPECT_TRUE(WriteHandle(a.ax, kBuffer, 0).ok());
  EXPECT_EQ(SeekHandle(a.ax, kFromEnd, 0).position, 5u);
  // b's pointer is still 0 although a has read, written and cut the file; 4 of the 5 remaining
  // bytes are asked for.
  EXPECT_EQ(ReadHandle(b.ax, kBuffer, 4).ax, 4);  // the other handle reads from its own start
  EXPECT_EQ(TakeFromPc(4), "0123");
  CloseHandle(a.ax);
  CloseHandle(b.ax);
  EXPECT_EQ(ReadHost(c_ / "DATOS.BIN"), "01234");
}

struct ErrorCase {
  const char* what;
  DosReply (*call)();
  uint16_t error;
};

TEST_F(DosFiles, HostErrorsBecomeDosErrorCodes) {
  WriteHost(c_ / "PENA" / "SOLOLEER.TXT", "x");
  fs::permissions(c_ / "PENA" / "SOLOLEER.TXT", fs::perms::owner_read | fs::perms::group_read);
  WriteHost(c_ / "PENA" / "NORMAL.TXT", "x");
  fs::create_directories(c_ / "PENA" / "CARPETA");
  // clang-format off
  const ErrorCase cases[] = {
    {"open of a missing file",        [] { return OpenHandle("C:\\PENA\\NOHAY.TXT", kReadWrite); },      kFileNotFound},
    {"open in a missing folder",      [] { return OpenHandle("C:\\NOHAY\\X.TXT", kReadOnly); },          kPathNotFound},
    {"open of a folder",              [] { return OpenHandle("C:\\PENA\\CARPETA", kReadOnly); },         kAccessDenied},
    {"open for writing, read-only",   [] { return OpenHandle("C:\\PENA\\SOLOLEER.TXT", kReadWrite); },   kAccessDenied},
    {"open, unknown access code",     [] { return OpenHandle("C:\\PENA\\NORMAL.TXT", 3); },              kInvalidAccess},
    {"open on an unknown drive",      [] { return OpenHandle("R:\\X.TXT", kReadOnly); },                 kInvalidDrive},
    {"create in a missing folder",    [] { return CreateHandle("C:\\NOHAY\\X.TXT", 0); },                kPathNotFound},
    {"create over a read-only file",  [] { return CreateHandle("C:\\PENA\\SOLOLEER.TXT", 0); },          kAccessDenied},
    {"create over a folder",          [] { return CreateHandle("C:\\PENA\\CARPETA", 0); },               kAccessDenied},
    {"delete of a missing file",      [] { return DeletePath("C:\\PENA\\NOHAY.TXT"); },                  kFileNotFound},
    {"delete of a read-only file",    [] { return DeletePath("C:\\PENA\\SOLOLEER.TXT"); },               kAccessDenied},
    {"delete of a folder",            [] { return DeletePath("C:\\PENA\\CARPETA"); },                    kAccessDenied},
    {"rename of a missing file",      [] { return RenamePath("C:\\PENA\\NOHAY.TXT", "C:\\PENA\\B"); },   kFileNotFound},
    {"rename onto a read-only file",  [] { return RenamePath("C:\\PENA\\NORMAL.TXT", "C:\\PENA\\SOLOLEER.TXT"); }, kAccessDenied},
    {"rename to another drive",       [] { return RenamePath("C:\\PENA\\NORMAL.TXT", "A:\\NORMAL.TXT"); }, kNotSameDevice},
    {"close of a handle not open",    [] { return CloseHandle(7); },                                     kInvalidHandle},
    {"read of a handle beyond 19",    [] { return ReadHandle(20, kBuffer, 1); },                         kInvalidHandle},
  };
  // clang-format on
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DosReply reply = c.call();
    EXPECT_TRUE(reply.carry);
    EXPECT_EQ(reply.ax, c.error);
  }
  // Refused calls must also leave things as they were: neither file has changed or moved, and no
  // failed open or create has kept a handle.
  EXPECT_EQ(ReadHost(c_ / "PENA" / "SOLOLEER.TXT"), "x");
  EXPECT_EQ(ReadHost(c_ / "PENA" / "NORMAL.TXT"), "x");
  EXPECT_EQ(OpenFileHandles(), 0);
}

// A refused close frees the handle all the same: the program is told it failed, but is not left
// holding a handle it has no way to give back.
TEST_F(DosFiles, AFailedCloseStillGivesTheHandleBack) {
  WriteHost(c_ / "PENA" / "CERRAR.TXT", "x");
  const DosReply opened = OpenHandle("C:\\PENA\\CERRAR.TXT", kReadOnly);
  ASSERT_TRUE(opened.ok());
  // Function 3Eh is the DOS close call. The fault is set after the open and makes that call report
  // kInvalidHandle, although the handle is a good one.
  pc_.InjectFault(pc::sim::OnFile(0x3E, "CERRAR.TXT", kInvalidHandle));
  const DosReply closed = CloseHandle(opened.ax);
  EXPECT_TRUE(closed.carry);
  EXPECT_EQ(closed.ax, kInvalidHandle);
  EXPECT_EQ(OpenFileHandles(), 0);
}

TEST_F(DosFiles, AFileWithoutWritePermissionOpensForReadingOnly) {
  WriteHost(c_ / "LEER.TXT", "abc");
  fs::permissions(c_ / "LEER.TXT", fs::perms::owner_read);
  const DosReply h = OpenHandle("C:\\LEER.TXT", kReadOnly);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(ReadHandle(h.ax, kBuffer, 3).ax, 3);
  EXPECT_EQ(WriteHandle(h.ax, kBuffer, 3).ax, kAccessDenied);  // a handle opened for reading
  CloseHandle(h.ax);
  EXPECT_EQ(ReadHost(c_ / "LEER.TXT"), "abc");
}

TEST_F(DosFiles, CreatingWithTheReadOnlyAttributeLeavesAReadOnlyFile) {
  const DosReply h = CreateHandle("C:\\NUEVO.TXT", kAttributeReadOnly);
  ASSERT_TRUE(h.ok());
  CloseHandle(h.ax);
  // The attribute does not stop the create itself, which returned a handle; it takes effect for a
  // later open with write access.
  EXPECT_EQ(OpenHandle("C:\\NUEVO.TXT", kReadWrite).ax, kAccessDenied);
}

TEST_F(DosFiles, FifteenFilesFillTheHandleTable) {
  WriteHost(c_ / "UNO.TXT", "1");
  std::vector<uint16_t> open;
  // The entries below kFirstFileHandle are not for files, which leaves 15 of the 20 in the table.
  for (int i = 0; i < kHandleCount - kFirstFileHandle; ++i) {
    const DosReply h = OpenHandle("C:\\UNO.TXT", kReadOnly);
    ASSERT_TRUE(h.ok()) << "open number " << i + 1;
    open.push_back(h.ax);
  }
  EXPECT_EQ(open.front(), kFirstFileHandle);
  EXPECT_EQ(open.back(), kHandleCount - 1);
  EXPECT_EQ(OpenHandle("C:\\UNO.TXT", kReadOnly).ax, kTooManyOpenFiles);
  EXPECT_EQ(CreateHandle("C:\\DOS.TXT", 0).ax, kTooManyOpenFiles);
  EXPECT_FALSE(fs::exists(c_ / "DOS.TXT"));  // refused before anything was made
  // The table has one free entry after this, so the next open has to come back with that same
  // handle.
  CloseHandle(open[3]);
  EXPECT_EQ(OpenHandle("C:\\UNO.TXT", kReadOnly).ax, open[3]);
}

TEST_F(DosFiles, RenameReplacesAFileOfTheNewNameInOneStep) {
  WriteHost(c_ / "JORNADA.NEW", "nuevo");
  WriteHost(c_ / "JORNADA.1X2", "viejo");
  ASSERT_TRUE(RenamePath("C:\\jornada.new", "C:\\JORNADA.1X2").ok());
  EXPECT_EQ(ReadHost(c_ / "JORNADA.1X2"), "nuevo");
  EXPECT_FALSE(fs::exists(c_ / "JORNADA.NEW"));
}

// What an open of the path reads: the file's first bytes, or the DOS error.
std::string ReadThroughDos(std::string_view path) {
  // Reads at most 16 bytes, enough for the short texts used here, and closes the handle before
  // returning so that the caller can check for leaks. A missing file gives error 2, a missing
  // folder error 3, an empty file an empty string.
  const DosReply opened = OpenHandle(path, kReadOnly);
  if (!opened.ok()) return "error " + std::to_string(opened.ax);
  const DosReply read = ReadHandle(opened.ax, kBuffer, 16);
  CloseHandle(opened.ax);
  return read.ok() ? TakeFromPc(read.ax) : "read error " + std::to_string(read.ax);
}

// The opens of one folder's files follow each other closely, and what DOS keeps of the folder
// between them must never hide what happened to it since: each open sees the folder as it is.
TEST_F(DosFiles, EachOpenSeesTheFolderAsItIsThen) {
  WriteHost(c_ / "PENA" / "UNO.TXT", "uno");
  WriteHost(a_ / "UNO.TXT", "en A");
  // The steps build on one another and must stay in this order: each change starts from the
  // folders the earlier steps left, and is followed at once by one open.
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* path;
    std::string reads;
  };
  const fs::path pena = c_ / "PENA";
  // clang-format off
  const Step steps[] = {
    {"first open",                   [] {},                                                   "C:\\PENA\\UNO.TXT",   "uno"},
    {"renamed on the host",          [&] { fs::rename(pena / "UNO.TXT", pena / "DOS.TXT"); }, "C:\\PENA\\UNO.TXT",   "error 2"},
    {"found by its new name",        [] {},                                                   "C:\\PENA\\DOS.TXT",   "uno"},
    {"made on the host",             [&] { WriteHost(pena / "TRES.TXT", "tres"); },           "C:\\PENA\\TRES.TXT",  "tres"},
    {"removed on the host",          [&] { fs::remove(pena / "TRES.TXT"); },                  "C:\\PENA\\TRES.TXT",  "error 2"},
    {"renamed by DOS",               [] { RenamePath("C:\\PENA\\DOS.TXT", "C:\\PENA\\CUATRO.TXT"); }, "C:\\PENA\\DOS.TXT", "error 2"},
    {"found by DOS's new name",      [] {},                                                   "C:\\PENA\\CUATRO.TXT", "uno"},
    {"made by DOS",                  [] { CloseHandle(CreateHandle("C:\\PENA\\CINCO.TXT", 0).ax); }, "C:\\PENA\\CINCO.TXT", ""},
    {"deleted by DOS",               [] { DeletePath("C:\\PENA\\CINCO.TXT"); },              "C:\\PENA\\CINCO.TXT", "error 2"},
    {"a name in lower case",         [&] { WriteHost(pena / "seis.txt", "seis"); },           "C:\\PENA\\SEIS.TXT",  "seis"},
    {"asked for in mixed case",      [] {},                                                   "c:\\Pena\\Seis.Txt",  "seis"},
    {"spelt exactly again",          [] {},                                                   "C:\\PENA\\seis.txt",  "seis"},
    {"a name differing in case wins when spelt exactly",
                                     [&] { WriteHost(pena / "SEIS.TXT", "SEIS"); },           "C:\\PENA\\SEIS.TXT",  "SEIS"},
    {"folder replaced by another",   [&] { fs::rename(pena, c_ / "VIEJA");
                                           // The path is the same but the folder is a new one: a
                                           // lookup that still held the old folder would read uno
                                           // from the CUATRO.TXT now under VIEJA.
                                           WriteHost(pena / "CUATRO.TXT", "nueva"); },        "C:\\PENA\\CUATRO.TXT", "nueva"},
    {"folder taken away",            [&] { fs::rename(pena, c_ / "OTRA"); },                  "C:\\PENA\\CUATRO.TXT", "error 3"},
    {"folder back in lower case",    [&] { fs::rename(c_ / "OTRA", c_ / "pena"); },           "C:\\PENA\\CUATRO.TXT", "nueva"},
    {"a file in the root",           [&] { WriteHost(c_ / "UNO.TXT", "en C"); },              "C:\\UNO.TXT",          "en C"},
    {"drive C: on another folder",   [&] { ResetDrives(std::vector<DriveSetup>{{kDriveC, DriveKind::kFixed, a_.string(), ""}}, kDriveC); },
                                                                                              "C:\\UNO.TXT",          "en A"},
  };
  // clang-format on
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(ReadThroughDos(step.path), step.reads);
    EXPECT_EQ(OpenFileHandles(), 0);
  }
}

TEST_F(DosFiles, TheCurrentDriveIsC) { EXPECT_EQ(CurrentDrive(), kDriveC); }

TEST_F(DosFiles, FreeSpaceFitsSixteenBitsOnAnyVolume) {
  // An unknown drive.
  EXPECT_EQ(DiskFreeSpace(18).ax, kInvalidDriveAnswer);
  // A diskette with a given number of bytes free: whole clusters of 512 bytes.
  pc_.SetFreeBytes('A', 10 * 512 + 100);
  // 5,220 bytes free are 10 whole clusters and 100 bytes over, which are dropped. The product is
  // sectors per cluster (ax) times bytes per sector (cx) times free clusters (bx); drive 1 is A:.
  FreeSpaceReply a = DiskFreeSpace(1);
  EXPECT_EQ(uint32_t{a.ax} * a.cx * a.bx, 10u * 512);
  // A huge volume: 32 KB clusters, at most 65,535 of them free, never 0.
  pc_.SetFreeBytes('C', uint64_t{1} << 40);
  // Drive 0 means the current drive, C:. 2^40 bytes in clusters of 32,768 would be 33,554,432
  // clusters, far beyond 16 bits, so the counts stop at 0xFFFF.
  FreeSpaceReply c = DiskFreeSpace(0);
  EXPECT_EQ(uint32_t{c.ax} * c.cx, 32768u);
  EXPECT_EQ(c.bx, 0xFFFF);
  EXPECT_EQ(c.dx, 0xFFFF);
}

TEST_F(DosFiles, AWriteOnAFullDisketteIsShort) {
  pc_.SetFreeBytes('A', 512);
  const DosReply h = CreateHandle("A:\\LLENO.BIN", 0);
  ASSERT_TRUE(h.ok());
  PutInPc(std::string(600, 'z'));
  // A full disk shows as a count smaller than the one asked for, here 512 of 600 and then 0 of 10,
  // so callers have to compare the count as well as test for an error.
  EXPECT_EQ(WriteHandle(h.ax, kBuffer, 600).ax, 512);
  EXPECT_EQ(WriteHandle(h.ax, kBuffer, 10).ax, 0);
  CloseHandle(h.ax);
  EXPECT_EQ(fs::file_size(a_ / "LLENO.BIN"), 512u);
  EXPECT_EQ(DiskFreeSpace(1).bx, 0);
}

TEST_F(DosFiles, WritesOnAWriteProtectedDisketteRaiseTheCriticalErrorThenFail) {
  WriteHost(a_ / "VIEJO.TXT", "viejo");
  pc_.SetDiskette('A', pc::sim::Diskette::kWriteProtected);
  // The handler's answer makes no difference here: even Retry leads to a single call and the same
  // access denied.
  for (const uint8_t answer : {kAnswerIgnore, kAnswerRetry, kAnswerFail}) {
    SCOPED_TRACE(int{answer});
    RecordCriticalErrors(answer);
    const DosReply created = CreateHandle("A:\\NUEVO.TXT", 0);
    EXPECT_EQ(created.carry, true);
    EXPECT_EQ(created.ax, kAccessDenied);
    EXPECT_EQ(critical_log.calls, 1);
    EXPECT_EQ(critical_log.di, kCriticalWriteProtect);
    // The low byte of ax is the drive, counted from 0 for A:, and bit 0 of the high byte is set
    // for a write.
    EXPECT_EQ(critical_log.ax & 0xFF, kDriveA);
    EXPECT_TRUE(critical_log.ax & 0x0100);  // a write
    EXPECT_FALSE(fs::exists(a_ / "NUEVO.TXT"));
  }
  // Opening for reading and writing passes, as on DOS; the write does not.
  RecordCriticalErrors(kAnswerIgnore);
  const DosReply h = OpenHandle("A:\\VIEJO.TXT", kReadWrite);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(ReadHandle(h.ax, kBuffer, 5).ax, 5);
  EXPECT_EQ(WriteHandle(h.ax, kBuffer, 5).ax, kAccessDenied);
  // The log was cleared before the open, so a count of 1 shows that the open raised nothing and
  // the write raised one error.
  EXPECT_EQ(critical_log.calls, 1);
  CloseHandle(h.ax);
  EXPECT_EQ(DeletePath("A:\\VIEJO.TXT").ax, kAccessDenied);
  EXPECT_EQ(ReadHost(a_ / "VIEJO.TXT"), "viejo");
}

TEST_F(DosFiles, TheDefaultCriticalErrorHandlerAnswersFail) {
  EXPECT_EQ(RaiseCriticalError(kDriveA, kCriticalWriteProtect, true, DiskArea::kDirectory),
            kAnswerFail);
}

TEST_F(DosFiles, ADisketteThatDoesNotReadRaisesTheCriticalError) {
  WriteHost(a_ / "X.TXT", "x");
  RecordCriticalErrors(kAnswerFail);
  pc_.SetDiskette('A', pc::sim::Diskette::kDoorOpen);
  // Unlike the write-protect case, a drive that is not ready gives its own error code, not access
  // denied.
  EXPECT_EQ(OpenHandle("A:\\X.TXT", kReadOnly).ax, kDriveNotReady);
  EXPECT_EQ(critical_log.di, kCriticalDriveNotReady);
  // The free-space call has no error code of its own to return; it gives the answer used for an
  // unknown drive.
  EXPECT_EQ(DiskFreeSpace(1).ax, kInvalidDriveAnswer);
  // Nothing of the failure is kept: once the diskette is ready the same path opens.
  pc_.SetDiskette('A', pc::sim::Diskette::kReady);
  EXPECT_TRUE(OpenHandle("A:\\X.TXT", kReadOnly).ok());
}

// A read-only file system of the host on C:\RO, where the machine lets the test mount one.
class ReadOnlyFileSystem : public DosFiles {
 protected:
  // The mount needs c_, so the base class goes first. Where mounting is not permitted the tests
  // are skipped, but TearDown still runs.
  void SetUp() override {
    DosFiles::SetUp();
    mount_ = std::make_unique<testing_support::ReadOnlyMount>(
        c_ / "RO", std::map<std::string, std::string>{{"FIJO.TXT", "fijo"}});
    if (!mount_->mounted())
      GTEST_SKIP() << "this machine does not let the test mount a read-only file system";
  }
  void TearDown() override {
    // The mount lies inside the folder of drive C:, so it is released before the base class tears
    // down.
    mount_.reset();
    DosFiles::TearDown();
  }
  fs::path mount_point() const { return c_ / "RO"; }
  std::unique_ptr<testing_support::ReadOnlyMount> mount_;
};

TEST_F(ReadOnlyFileSystem, OpensPassAndWritesRaiseTheWriteProtectError) {
  RecordCriticalErrors(kAnswerIgnore);
  const DosReply h = OpenHandle("C:\\RO\\FIJO.TXT", kReadWrite);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(ReadHandle(h.ax, kBuffer, 4).ax, 4);
  EXPECT_EQ(WriteHandle(h.ax, kBuffer, 4).ax, kAccessDenied);
  EXPECT_EQ(critical_log.calls, 1);
  EXPECT_EQ(critical_log.di, kCriticalWriteProtect);
  EXPECT_EQ(critical_log.ax & 0xFF, kDriveC);
  CloseHandle(h.ax);
  EXPECT_EQ(CreateHandle("C:\\RO\\NUEVO.TXT", 0).ax, kAccessDenied);
  EXPECT_EQ(critical_log.calls, 2);
  EXPECT_EQ(ReadHost(mount_point() / "FIJO.TXT"), "fijo");
}

// A close syncs a file that was written (made, written or cut) and a rename syncs the folder of
// its new name; nothing else syncs. The syncs go to the disk as on the host; otherwise the
// simulated PC counts the same syncs and skips them.
TEST_F(DosFiles, AWrittenFileIsSyncedAtItsCloseAndARenameSyncsItsFolder) {
  WriteHost(c_ / "JORNADA.1X2", std::string(620, 'j'));
  auto close = [](DosReply h) { return h.ok() && CloseHandle(h.ax).ok(); };
  // The cases depend on their order: VACIO.TXT is made by the second, cut by the third and deleted
  // by the last.
  struct Case {
    const char* what;
    std::function<bool()> calls;
    int syncs;
  };
  // clang-format off
  const Case cases[] = {
      {"a file read", [&] {
         // The file is opened for writing too, but nothing is written: what decides the sync is a
         // write, not the access asked for.
         const DosReply h = OpenHandle("C:\\JORNADA.1X2", kReadWrite);
         return h.ok() && ReadHandle(h.ax, kBuffer, 620).ax == 620 && close(h);
       }, 0},
      {"a file made empty", [&] { return close(CreateHandle("C:\\VACIO.TXT", 0)); }, 1},
      {"a file cut", [&] {
         // VACIO.TXT is already empty, so the write of 0 bytes changes no length, yet it counts as
         // a write.
         const DosReply h = OpenHandle("C:\\VACIO.TXT", kReadWrite);
         return h.ok() && WriteHandle(h.ax, kBuffer, 0).ok() && close(h);
       }, 1},
      {"the save of a record", [&] {
         // One sync comes from the close of the written file and one from the rename, 2 in all;
         // the new contents are thus synced before the name JORNADA.1X2 points at them.
         const DosReply h = CreateHandle("C:\\JORNADA.$$$", 0);
         return h.ok() && WriteHandle(h.ax, kBuffer, 620).ax == 620 && close(h) &&
                RenamePath("C:\\JORNADA.$$$", "C:\\JORNADA.1X2").ok();
       }, 2},
      {"a delete", [&] { return DeletePath("C:\\VACIO.TXT").ok(); }, 0},
  };
  // clang-format on
  pc_.SyncForReal(true);
  for (const Case& c : cases) {
    const int before = pc_.Syncs();
    EXPECT_TRUE(c.calls()) << c.what;
    EXPECT_EQ(pc_.Syncs() - before, c.syncs) << c.what;
  }
  EXPECT_EQ(ReadHost(c_ / "JORNADA.1X2").size(), 620u);
  pc_.SyncForReal(false);
  const int skipped = pc_.Syncs();
  // Index 3 is the save of a record; a case inserted before it would shift this. It runs a second
  // time to show that skipped syncs are counted alike.
  EXPECT_TRUE(cases[3].calls());
  EXPECT_EQ(pc_.Syncs() - skipped, 2);
}

// A create never writes through a link at its name: it replaces a symbolic link, or a name that
// the file shares with another (a hard link), as DOS replaces a directory entry, and the file
// outside is left as it was; reads still follow a link.
TEST_F(DosFiles, ACreateReplacesALinkAtItsNameAndNeverWritesItsTarget) {
  WriteHost(a_ / "AJENO.TXT", "ajeno");
  fs::create_symlink(a_ / "AJENO.TXT", c_ / "LEIDO.TXT");
  const DosReply read = OpenHandle("C:\\LEIDO.TXT", kReadOnly);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(ReadHandle(read.ax, kBuffer, 5).ax, 5);
  EXPECT_EQ(TakeFromPc(5), "ajeno");
  CloseHandle(read.ax);
  struct Link {
    const char* what;
    std::function<void(const fs::path&)> put;
  };
  const Link links[] = {
      {"a symbolic link", [&](const fs::path& at) { fs::create_symlink(a_ / "AJENO.TXT", at); }},
      {"a dangling link",
       [&](const fs::path& at) { fs::create_symlink(a_ / "NO_EXISTE.TXT", at); }},
      {"a hard link", [&](const fs::path& at) { fs::create_hard_link(a_ / "AJENO.TXT", at); }},
  };
  for (const Link& link : links) {
    // Removing a symbolic link removes the link and not its target; in the first round there is
    // nothing to remove, which is no error.
    fs::remove(c_ / "ENLACE.TXT");
    link.put(c_ / "ENLACE.TXT");
    PutInPc("propio");
    const DosReply h = CreateHandle("C:\\ENLACE.TXT", 0);
    ASSERT_TRUE(h.ok()) << link.what;
    EXPECT_EQ(WriteHandle(h.ax, kBuffer, 6).ax, 6);
    CloseHandle(h.ax);
    EXPECT_FALSE(fs::is_symlink(c_ / "ENLACE.TXT")) << link.what;
    // A count of 1 means a file of its own: writing through the hard link would have left it at 2
    // and changed AJENO.TXT.
    EXPECT_EQ(fs::hard_link_count(c_ / "ENLACE.TXT"), 1u) << link.what;
    EXPECT_EQ(ReadHost(c_ / "ENLACE.TXT"), "propio") << link.what;
    EXPECT_EQ(ReadHost(a_ / "AJENO.TXT"), "ajeno") << link.what;
  }
  // Writing through the dangling link would have made this file.
  EXPECT_FALSE(fs::exists(a_ / "NO_EXISTE.TXT"));
  EXPECT_EQ(fs::hard_link_count(a_ / "AJENO.TXT"), 1u);
}

}  // namespace
