/*
 * Checks the tests that a disk goes through before it is used: a valid drive, a readable diskette,
 * no write protection and enough free space. The simulated machine supplies the faulty drives, and
 * ExpectDialog states beforehand which texts must appear and which key answers them. Its optional
 * function runs while the question is open, which is how a test repairs the diskette before the
 * yes. Counts of BIOS reads and DOS calls show how often a check tried, and the critical error
 * vector shows whether its hook was removed.
 */
#include "dos/disks.h"

#include <gtest/gtest.h>

#include "dos/result_status.h"
#include "file_services_fixture.h"
#include "pc/bios_data.h"
#include "pc/critical_error.h"
#include "pc/disk_bios.h"
#include "pc/dos_errors.h"
#include "pc/dos_memory.h"
#include "pc/interrupts.h"
#include "pc/text/text.h"

namespace {

using namespace file_services_test;
using pc::sim::Diskette;

const char* kInvalidDrive = " ¡ ERROR ! Unidad seleccionada incorrecta ";
const char* kPressAKey = " Pulse una tecla ";
const char* kNotAnswering = " ¡ AVISO ! :  No responde la Unidad de disco ";
const char* kRetry = " ¿ Reintentar ? ";
const char* kUnformatted = " ¡ AVISO ! :  Disco sin formatear o defectuoso ";
const char* kRetryOperation = " ¿ Desea Reintentar la operación ? ";
const char* kProtected = " ¡ ERROR ! :  Disco protegido contra escritura ";
const char* kInvalidDisk = " ¡ ERROR !  Disco no válido ( en test de espacio ) ";
const char* kNoSpace = " ¡ ERROR !  Espacio insuficiente en disco ";

// Suited to plain ASCII paths, whose bytes are the same in the program's code page.
const uint8_t* Path(const char* ascii) { return reinterpret_cast<const uint8_t*>(ascii); }

class DiskChecks : public FileServices {};

TEST_F(DiskChecks, APathWithoutDriveIsTestedOnTheCurrentDrive) {
  // Starts at an impossible drive so that the check must overwrite it. Drives count from 0: A is 0
  // and the current drive C is 2. A small letter is accepted as well.
  uint8_t drive = 0xEE;
  EXPECT_TRUE(dos::CheckDrive(Path("JORNADA.1X2"), drive));
  EXPECT_EQ(drive, 2);
  EXPECT_EQ(dos::ResultStatus, 0);
  EXPECT_TRUE(dos::CheckDrive(Path("a:JORNADA.1X2"), drive));
  EXPECT_EQ(drive, 0);
}

TEST_F(DiskChecks, CheckDriveResetsTheSingleDriveByte) {
  // Set to 1 first, so that the 0 afterwards can only have been written by the check.
  pc::PokeByte(pc::kSingleDriveByte, 1);
  dos::CheckDrive(Path("A:\\X"));
  EXPECT_EQ(pc::PeekByte(pc::kSingleDriveByte), 0);
}

TEST_F(DiskChecks, BOnAOneDriveMachineIsInvalidWithoutAskingDos) {
  pc_.SetDisketteDrives(1);
  ExpectDialog({kInvalidDrive, kPressAKey}, kAnyKey);
  EXPECT_FALSE(dos::CheckDrive(Path("B:\\JORNADA.1X2")));
  EXPECT_EQ(dos::ResultStatus, 1);
  // DOS function 36h reports free space. On a machine with one diskette drive DOS treats B as
  // another name for A, so the drive count has to settle the matter before DOS is asked.
  EXPECT_EQ(pc_.DosCalls(0x36), 0);
}

TEST_F(DiskChecks, ADriveLetterDosDoesNotKnowIsInvalidAfterAskingDos) {
  for (const char* path : {"Q:\\JORNADA.1X2", "1:\\JORNADA.1X2"}) {
    SCOPED_TRACE(path);
    ExpectDialog({kInvalidDrive, kPressAKey}, kAnyKey);
    EXPECT_FALSE(dos::CheckDrive(Path(path)));
    EXPECT_EQ(dos::ResultStatus, 1);
  }
  EXPECT_EQ(pc_.DosCalls(0x36), 1);  // the digit is refused before DOS is asked
}

TEST_F(DiskChecks, NoDisketteDriveAtAllMakesAInvalid) {
  pc_.SetDisketteDrives(0);
  ExpectDialog({kInvalidDrive}, kAnyKey);
  EXPECT_FALSE(dos::CheckDiskReady(Path("A:\\JORNADA.1X2")));
}

TEST_F(DiskChecks, AHardDiskPassesWithoutSectorReadOrProbe) {
  EXPECT_TRUE(dos::CheckDiskReady(Path("C:\\PENA\\JORNADA.1X2")));
  EXPECT_TRUE(dos::CheckWriteProtect(Path("C:\\PENA\\JORNADA.1X2")));
  // Reading a sector and creating a probe file, DOS function 3Ch, are reserved for diskettes. A
  // hard disk passes both checks without either.
  EXPECT_EQ(pc::bios::DiskReadCalls(), 0);
  EXPECT_EQ(pc_.DosCalls(0x3C), 0);
}

TEST_F(DiskChecks, AReadyDisketteReadsOnceAndLeavesNoMemoryHeld) {
  EXPECT_TRUE(dos::CheckDiskReady(Path("A:\\JORNADA.1X2")));
  EXPECT_EQ(pc::bios::DiskReadCalls(), 1);
  // The memory taken for the read must be released on success too, not just after a failure.
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
}

TEST_F(DiskChecks, AnOpenDoorIsAskedAboutAtOnceAndClosingItBeforeYesPasses) {
  pc_.SetDiskette('A', Diskette::kDoorOpen);
  // Starts at -1, which no count can be, so a question that never opened is noticed.
  int reads_when_asked = -1;
  ExpectDialog({kNotAnswering, kRetry}, kYes, [&] {
    reads_when_asked = pc::bios::DiskReadCalls();
    pc_.SetDiskette('A', Diskette::kReady);
  });
  EXPECT_TRUE(dos::CheckDiskReady(Path("A:\\JORNADA.1X2")));
  // An open door is reported after a single read, unlike an unformatted diskette. The second read
  // is the retry after yes.
  EXPECT_EQ(reads_when_asked, 1);
  EXPECT_EQ(pc::bios::DiskReadCalls(), 2);
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
}

TEST_F(DiskChecks, AnOpenDoorAnsweredNoFails) {
  pc_.SetDiskette('A', Diskette::kDoorOpen);
  // Yes means try again and does not mean success: the door is still open, so the same question
  // returns.
  ExpectDialog({kNotAnswering}, kYes);  // still open: asked again
  ExpectDialog({kNotAnswering}, kNo);
  EXPECT_FALSE(dos::CheckDiskReady(Path("A:\\JORNADA.1X2")));
  EXPECT_EQ(dos::ResultStatus, 1);
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
}

TEST_F(DiskChecks, AnUnformattedDisketteIsReadThreeTimesBeforeItsQuestion) {
  pc_.SetDiskette('A', Diskette::kUnformatted);
  std::vector<int> reads_when_asked;
  auto note_reads = [&] { reads_when_asked.push_back(pc::bios::DiskReadCalls()); };
  ExpectDialog({kUnformatted, kRetryOperation}, kYes, note_reads);
  ExpectDialog({kUnformatted, kRetryOperation}, kYes, [&] {
    note_reads();
    pc_.SetDiskette('A', Diskette::kReady);  // a formatted diskette put in
  });
  EXPECT_TRUE(dos::CheckDiskReady(Path("A:\\JORNADA.1X2")));
  // Each round makes three reads before it asks, so the questions come after 3 and 6. The good
  // diskette passes at the first read of the third round, which makes 7.
  EXPECT_EQ(reads_when_asked, (std::vector<int>{3, 6}));
  EXPECT_EQ(pc::bios::DiskReadCalls(), 7);
}

TEST_F(DiskChecks, AnUnformattedDisketteAnsweredNoFails) {
  pc_.SetDiskette('B', Diskette::kUnformatted);
  ExpectDialog({kUnformatted}, kNo);
  EXPECT_FALSE(dos::CheckDiskReady(Path("B:\\JORNADA.1X2")));
  EXPECT_EQ(dos::ResultStatus, 1);
  EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
}

TEST_F(DiskChecks, AWriteProtectedDisketteIsAskedAboutAndUnprotectingItBeforeYesPasses) {
  // Noted before the check so that the vector can be compared during the probe and after it.
  const pc::FarPtr system_handler = pc::ReadVector(pc::kCriticalErrorVector);
  pc::FarPtr vector_when_asked{};
  ExpectDialog({kProtected, kRetryOperation}, kYes, [&] {
    // The question is asked with the hook still installed and the error already recorded.
    vector_when_asked = pc::ReadVector(pc::kCriticalErrorVector);
    EXPECT_EQ(dos::LastCriticalError(), dos::kLastErrorWriteProtect);
    pc_.SetDiskette('A', Diskette::kReady);
  });
  pc_.SetDiskette('A', Diskette::kWriteProtected);
  EXPECT_TRUE(dos::CheckWriteProtect(Path("A:\\JORNADA.1X2")));
  EXPECT_NE(vector_when_asked, system_handler);  // the hook was in place during the probe
  EXPECT_EQ(pc::ReadVector(pc::kCriticalErrorVector), system_handler);
  // The first create is refused by the protection and the second, after yes, succeeds.
  EXPECT_EQ(pc_.DosCalls(0x3C), 2);
  EXPECT_TRUE(fs::is_empty(a_)) << "the probe file was left behind";
}

TEST_F(DiskChecks, AWriteProtectedDisketteAnsweredNoFails) {
  const pc::FarPtr system_handler = pc::ReadVector(pc::kCriticalErrorVector);
  pc_.SetDiskette('B', Diskette::kWriteProtected);
  ExpectDialog({kProtected}, kNo);
  EXPECT_FALSE(dos::CheckWriteProtect(Path("B:\\JORNADA.1X2")));
  EXPECT_EQ(dos::ResultStatus, 1);
  // The hook must also be removed on the way out through a no. Otherwise later critical errors
  // would still go to it.
  EXPECT_EQ(pc::ReadVector(pc::kCriticalErrorVector), system_handler);
  EXPECT_TRUE(fs::is_empty(pc_.HostFolder('B')));
}

// Deliberate: the record of the last critical error is not cleared before a probe, so a probe
// that fails for another reason after a write-protected one is still asked about as protected.
TEST_F(DiskChecks, TheLastCriticalErrorOutlivesItsProbe) {
  pc_.SetDiskette('A', Diskette::kWriteProtected);
  ExpectDialog({kProtected}, kNo);
  EXPECT_FALSE(dos::CheckWriteProtect(Path("A:\\X")));
  pc_.SetDiskette('A', Diskette::kReady);
  // This create fails with an error code alone, so the hook does not run and the record from the
  // first probe decides which question is asked.
  pc_.InjectFault(pc::sim::OnDrive(0x3C, 'A', pc::dos::kAccessDenied));  // no critical error
  ExpectDialog({kProtected}, kNo);
  EXPECT_FALSE(dos::CheckWriteProtect(Path("A:\\X")));
  EXPECT_EQ(dos::LastCriticalError(), dos::kLastErrorWriteProtect);
}

TEST_F(DiskChecks, TheProbeLivesInTheDrivesCurrentDirectoryAndIsRemoved) {
  // The diskette has no PENA folder, so a probe placed in the path's own directory would fail. One
  // create and one delete, DOS function 41h, are enough.
  EXPECT_TRUE(dos::CheckWriteProtect(Path("B:\\PENA\\JORNADA.1X2")));
  EXPECT_EQ(pc_.DosCalls(0x3C), 1);
  EXPECT_EQ(pc_.DosCalls(0x41), 1);
  EXPECT_TRUE(fs::is_empty(pc_.HostFolder('B')));
}

int other_errors_seen = 0;
// Stands for the handler that was there before the hook. It answers Fail, which cannot be confused
// with the hook's own Ignore.
void SystemHandler(pc::Registers& regs) {
  ++other_errors_seen;
  regs.set_al(pc::dos::kAnswerFail);
}

TEST_F(DiskChecks, TheHookAnswersIgnoreForWriteProtectAndPassesTheRestOn) {
  other_errors_seen = 0;
  // Must be in place before the install, because the hook passes errors on to the handler it finds
  // at that moment.
  pc::WriteVector(pc::kCriticalErrorVector, pc::RegisterRoutine(SystemHandler));
  dos::InstallCriticalErrorHook();
  dos::InstallCriticalErrorHook();  // a second install must not chain the hook to itself
  EXPECT_EQ(pc::dos::RaiseCriticalError(0, pc::dos::kCriticalWriteProtect, true,
                                        pc::dos::DiskArea::kDirectory),
            pc::dos::kAnswerIgnore);
  EXPECT_EQ(dos::LastCriticalError(), dos::kLastErrorWriteProtect);
  EXPECT_EQ(pc::dos::RaiseCriticalError(0, pc::dos::kCriticalDriveNotReady, false,
                                        pc::dos::DiskArea::kData),
            pc::dos::kAnswerFail);
  // One call in all: the drive that was not ready got through, while the write-protect error was
  // answered by the hook and never arrived here.
  EXPECT_EQ(other_errors_seen, 1);
  EXPECT_EQ(dos::LastCriticalError(), dos::kLastErrorOther);
  dos::RemoveCriticalErrorHook();
  // A single removal is enough after two installs. The comparison relies on a routine keeping its
  // address when it is registered again.
  EXPECT_EQ(pc::ReadVector(pc::kCriticalErrorVector), pc::RegisterRoutine(SystemHandler));
}

TEST_F(DiskChecks, FreeSpaceIsEnoughUpToTheLastFreeByte) {
  // Leaves 2048 bytes free: a request for exactly 2048 passes and one for 2049 fails.
  pc_.SetFreeBytes('A', 4 * 512);
  struct Case {
    const char* path;
    uint32_t bytes;
    bool enough;
  };
  // clang-format off
  const Case cases[] = {
    {"A:\\X",  0,           true},
    {"A:\\X",  4 * 512,     true},
    {"A:\\X",  4 * 512 + 1, false},
    {"C:\\X",  0,           true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // A dialog is announced just for the case that fails, so the others must pass silently.
    if (!c.enough) ExpectDialog({kNoSpace}, kAnyKey);
    EXPECT_EQ(dos::CheckFreeSpace(Path(c.path), c.bytes), c.enough);
    EXPECT_EQ(dos::ResultStatus, c.enough ? 0 : 1);
  }
}

TEST_F(DiskChecks, FreeSpaceOnADisketteThatDoesNotAnswerIsAnInvalidDisk) {
  pc_.SetDiskette('A', Diskette::kDoorOpen);
  // Unlike the readiness check, this one offers no retry: any key closes the message and the check
  // fails.
  ExpectDialog({kInvalidDisk}, kAnyKey);
  EXPECT_FALSE(dos::CheckFreeSpace(Path("A:\\X"), 1));
}

TEST_F(DiskChecks, ALargeDiskNeverReadsAsFull) {
  // 3 times 2 to the 40th is a multiple of 2 to the 32nd, so a count cut to 32 bits would come out
  // as 0 free bytes and refuse the request.
  pc_.SetFreeBytes('C', uint64_t{3} << 40);
  EXPECT_TRUE(dos::CheckFreeSpace(Path("C:\\X"), 2'000'000'000u));
}

}  // namespace
