/*
 * Checks a drive before it is used: that it exists, that a diskette can be read, that it can be
 * written, and that it has room. Each check starts with CheckDrive, which turns the path into a
 * drive number (0 for A:), and leaves its result in ResultStatus as well as in the return value.
 * Problems are put to the user in dialogs, some with a retry. The write check depends on the
 * critical-error hook, which records the kind of error while DOS is running so that
 * ProbeCanBeWritten can tell write protection from other failures once the call has returned.
 */
#include "dos/disks.h"

#include <array>
#include <string_view>

#include "dialogs/message_box.h"
#include "dos/memory_blocks.h"
#include "dos/result_status.h"
#include "dos/strings.h"
#include "pc/bios_data.h"
#include "pc/critical_error.h"
#include "pc/disk_bios.h"
#include "pc/dos_files.h"
#include "pc/interrupts.h"
#include "pc/text/text.h"

namespace dos {
namespace {

constexpr auto kInvalidDrive = " ¡ ERROR ! Unidad seleccionada incorrecta "_cp850;
constexpr auto kPressAKey = " Pulse una tecla "_cp850;
constexpr auto kNotAnswering = " ¡ AVISO ! :  No responde la Unidad de disco "_cp850;
constexpr auto kRetry = " ¿ Reintentar ? "_cp850;
constexpr auto kUnformatted = " ¡ AVISO ! :  Disco sin formatear o defectuoso "_cp850;
constexpr auto kRetryOperation = " ¿ Desea Reintentar la operación ? "_cp850;
constexpr auto kWriteProtected = " ¡ ERROR ! :  Disco protegido contra escritura "_cp850;
constexpr auto kInvalidDisk = " ¡ ERROR !  Disco no válido ( en test de espacio ) "_cp850;
constexpr auto kNoSpace = " ¡ ERROR !  Espacio insuficiente en disco "_cp850;
constexpr auto kProbeName = "A:X_Y_Z_A_.W1W"_cp850;

constexpr uint8_t kMessageRow = 6;
constexpr uint8_t kNotAnsweringRow = 7;
constexpr uint16_t kTestBufferBytes = 1024;
constexpr int kReadAttempts = 3;
constexpr uint8_t kTestCylinder = 4;
constexpr uint8_t kTestHead = 0;
constexpr uint8_t kTestSector = 1;
constexpr uint16_t kEquipmentHasDiskettes = 0x0001;
constexpr int kDisketteCountShift = 6;

uint16_t last_critical_error = kLastErrorOther;
pc::FarPtr saved_critical_vector{};
bool hook_installed = false;

// The same pointer passed twice means a one-line dialog; the pointers are compared, not the
// characters.
dialogs::DialogRequest Request(const uint8_t* text1, const uint8_t* text2, uint8_t row) {
  return {text1, text2, static_cast<uint16_t>(text2 == text1 ? 1 : 2), 0, row};
}

void ShowOneLine(const uint8_t* text) { dialogs::MessageBox(Request(text, text, kMessageRow)); }

bool Ask(const uint8_t* text, const uint8_t* question, uint8_t row) {
  return dialogs::AskYesNo(Request(text, question, row));
}

int DisketteDriveCount() {
  const uint16_t equipment = pc::EquipmentList();
  if ((equipment & kEquipmentHasDiskettes) == 0) return 0;
  // Bits 6 and 7 of the equipment word hold the number of diskette drives less one: 0x0041 gives 1
  // + 1 = 2.
  return ((equipment >> kDisketteCountShift) & 0x03) + 1;
}

bool IsDisketteDrive(uint8_t drive) { return drive < DisketteDriveCount(); }

// Whether DOS knows the drive: a machine with one diskette drive has no B: here; drives beyond
// the diskette drives are asked for with the free-space function.
bool DriveIsValid(uint8_t drive) {
  if (IsDisketteDrive(drive)) return true;
  if (drive == 1) return false;
  // DOS numbers drives from 1 here, 0 being the current drive, so C: (2) is asked for as 3.
  return pc::dos::DiskFreeSpace(static_cast<uint8_t>(drive + 1)).ax != pc::dos::kInvalidDriveAnswer;
}

// Runs in the critical error, inside DOS: only the record is touched.
void CriticalErrorHook(pc::Registers& regs) {
  // Set first, so that a different error replaces an earlier write-protect record.
  last_critical_error = kLastErrorOther;
  // DOS passes the error code in the low byte of DI; the high byte is masked off.
  if ((regs.di & 0xFF) == pc::dos::kCriticalWriteProtect) {
    last_critical_error = kLastErrorWriteProtect;
    regs.set_al(pc::dos::kAnswerIgnore);
    return;
  }
  // Errors other than write protection go to the handler that was there before, which gives DOS
  // its answer.
  pc::CallFar(saved_critical_vector, regs);
}

enum class ReadOutcome { kReads, kAskAgain, kGiveUp };

// Up to three reads of the test sector; a drive that does not answer is asked about at once.
ReadOutcome TryReading(uint8_t drive, pc::FarPtr buffer) {
  const uint8_t bios_drive = drive >= 2 ? static_cast<uint8_t>(drive | 0x80) : drive;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    const pc::bios::DiskReply reply =
        pc::bios::ReadSectors(bios_drive, kTestCylinder, kTestHead, kTestSector, 1, buffer);
    if (!reply.carry) return ReadOutcome::kReads;
    if (reply.status == pc::bios::kDiskTimeOut)
      return Ask(kNotAnswering.data(), kRetry.data(), kNotAnsweringRow) ? ReadOutcome::kAskAgain
                                                                        : ReadOutcome::kGiveUp;
  }
  // Reached when all three reads failed without a time-out. Yes makes the caller start again with
  // three new attempts.
  return Ask(kUnformatted.data(), kRetryOperation.data(), kMessageRow) ? ReadOutcome::kAskAgain
                                                                       : ReadOutcome::kGiveUp;
}

// Creates and removes the probe file; asks while the diskette is write-protected.
bool ProbeCanBeWritten(const uint8_t* probe) {
  const std::string_view name = View(probe);
  while (true) {
    const pc::dos::DosReply created = pc::dos::CreateHandle(name, 0);
    if (created.ok()) {
      // The handle is closed before the delete, and a failed close or delete counts as not
      // writable.
      const bool closed = pc::dos::CloseHandle(created.ax).ok();
      return closed && pc::dos::DeletePath(name).ok();
    }
    // The record keeps the kind of the most recent critical error, of this probe or an earlier.
    if (last_critical_error != kLastErrorWriteProtect) return false;
    // Yes goes round to create the file again, giving the user time to change the diskette; no
    // ends the check.
    if (!Ask(kWriteProtected.data(), kRetryOperation.data(), kMessageRow)) return false;
  }
}

}  // namespace

bool CheckDrive(const uint8_t* path, uint8_t& drive) {
  pc::PokeByte(pc::kSingleDriveByte, 0);
  ResultStatus = kStatusSuccess;
  // The first byte is tested before the second is read, so an empty path goes straight to the
  // current drive.
  if (path[0] != 0 && path[1] == ':') {
    const uint8_t letter = path[0];
    if (letter >= 'A' && letter <= 'Z') {
      drive = static_cast<uint8_t>(letter - 'A');
    } else if (letter >= 'a' && letter <= 'z') {
      drive = static_cast<uint8_t>(letter - 'a');
    } else {
      // A character that is no letter before the colon is marked 0xFF and refused below without
      // asking DOS.
      drive = 0xFF;
    }
  } else {
    drive = pc::dos::CurrentDrive();
  }
  if (drive == 0xFF || !DriveIsValid(drive)) {
    dialogs::MessageBox(Request(kInvalidDrive.data(), kPressAKey.data(), kMessageRow));
    return ReturnFailure();
  }
  return ReturnSuccess();
}

bool CheckDrive(const uint8_t* path) {
  uint8_t drive = 0;
  return CheckDrive(path, drive);
}

bool CheckDiskReady(const uint8_t* path) {
  uint8_t drive = 0;
  if (!CheckDrive(path, drive)) return false;
  // Drives that aren't diskettes pass here without a test read.
  if (!IsDisketteDrive(drive)) return ReturnSuccess();
  pc::FarPtr buffer{};
  if (!AllocateBytes(kTestBufferBytes, buffer)) return ReturnFailure();
  ReadOutcome outcome = ReadOutcome::kAskAgain;
  while (outcome == ReadOutcome::kAskAgain) outcome = TryReading(drive, buffer);
  // The loop ends on success or on the user giving up, and both ways pass through this release.
  FreeBlock(buffer.segment);
  return outcome == ReadOutcome::kReads ? ReturnSuccess() : ReturnFailure();
}

bool CheckWriteProtect(const uint8_t* path) {
  uint8_t drive = 0;
  if (!CheckDrive(path, drive)) return false;
  // From C: on no probe is written and the drive passes.
  if (drive >= 2) return ReturnSuccess();
  // The probe lives in the drive's current directory.
  std::array<uint8_t, kProbeName.size() + 1> probe = kProbeName.bytes;
  probe[0] = static_cast<uint8_t>('A' + drive);
  // The hook is in place only around the probe and comes out before the result is looked at,
  // whichever way it went.
  InstallCriticalErrorHook();
  const bool writable = ProbeCanBeWritten(probe.data());
  RemoveCriticalErrorHook();
  return writable ? ReturnSuccess() : ReturnFailure();
}

bool CheckFreeSpace(const uint8_t* path, uint32_t bytes) {
  ResultStatus = kStatusSuccess;
  uint8_t drive = 0;
  if (!CheckDrive(path, drive)) return false;
  const pc::dos::FreeSpaceReply space = pc::dos::DiskFreeSpace(static_cast<uint8_t>(drive + 1));
  // Tested before the arithmetic, since on an invalid drive AX carries this answer and not the
  // sectors per cluster.
  if (space.ax == pc::dos::kInvalidDriveAnswer) {
    ShowOneLine(kInvalidDisk.data());
    return ReturnFailure();
  }
  // The cluster size is taken in 32 bits, so that 64 KB clusters do not read as no space.
  const uint64_t cluster = uint64_t{space.ax} * space.cx;
  // Sectors per cluster, bytes per sector and free clusters multiplied: 8 x 512 x 1000 = 4,096,000
  // bytes. A request for exactly that much passes.
  const uint64_t free_bytes = cluster * space.bx;
  if (free_bytes < bytes) {
    ShowOneLine(kNoSpace.data());
    return ReturnFailure();
  }
  return ReturnSuccess();
}

void InstallCriticalErrorHook() {
  if (hook_installed) return;  // a second hook would chain to itself
  // Interrupts stay masked until the function returns, so none comes between reading the vector
  // and replacing it.
  const pc::InterruptsMasked masked;
  // Saved before the new vector is written, because the hook passes errors on to it and removal
  // puts it back.
  saved_critical_vector = pc::ReadVector(pc::kCriticalErrorVector);
  pc::WriteVector(pc::kCriticalErrorVector, pc::RegisterRoutine(CriticalErrorHook));
  hook_installed = true;
}

void RemoveCriticalErrorHook() {
  if (!hook_installed) return;
  const pc::InterruptsMasked masked;
  pc::WriteVector(pc::kCriticalErrorVector, saved_critical_vector);
  hook_installed = false;
}

uint16_t LastCriticalError() { return last_critical_error; }

// Clears the records only and leaves the interrupt vector alone, so an installed hook has to be
// removed first: afterwards its old vector is forgotten.
void ResetDiskChecks() {
  last_critical_error = kLastErrorOther;
  saved_critical_vector = {};
  hook_installed = false;
}

}  // namespace dos
