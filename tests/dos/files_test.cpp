/*
 * Exercises the operations on a single file record (exists, open, create, close, delete, read,
 * write, size, rename) on a simulated PC, with dialogs answered from a script. Tests judge an
 * operation by its result and dos::ResultStatus, by the record's handle and position, by the
 * number of DOS calls made, and by the host files left behind. Faults, diskette states and
 * expected dialogs have to be set before the call they concern. The not-found prompt and the open
 * access mode are settings outside the record that affect later opens, so their order relative to
 * OpenFile matters.
 */
#include "dos/files.h"

#include <gtest/gtest.h>

#include "dos/result_status.h"
#include "file_services_fixture.h"
#include "pc/bios_data.h"
#include "pc/disk_bios.h"
#include "pc/dos_files.h"
#include "pc/dos_process.h"
#include "pc/memory.h"
#include "support/read_only_mount.h"

namespace {

using namespace file_services_test;
using pc::sim::Diskette;

// The file name and one space follow this prefix on the screen. It is 25 characters long, which
// the tests of long names count on.
const char* kNotFound = " Fichero no encontrado : ";
// The search is case-sensitive, so the two spellings are not interchangeable: capitals belong to
// the not-found question of an open, the other to the questions of a failed create.
const char* kRetryCapitals = "¿ REINTENTAR ?";
const char* kRetry = "¿ Reintentar ?";
const char* kNoDirectory = " ERROR :  Imposible crear fichero, ¿ Existe el directorio ? ";
const char* kTooManyFiles = " ERROR : No se pueden manejar más ficheros ";
const char* kAccessDenied = " ERROR :  Acceso a fichero denegado";
const char* kCreateFailed = " ERROR : Fallo en la creación de fichero ";
const char* kDefaultSecondLine = "Pulse una tecla";
const char* kReadError = "ERROR :  Error de lectura de fichero";
const char* kWriteError = "ERROR :  Error de escritura en disco";
const char* kPressToContinue = "Para continuar PULSE una tecla";
const char* kProtected = " ¡ ERROR ! :  Disco protegido contra escritura ";
const char* kInvalidDrive = " ¡ ERROR ! Unidad seleccionada incorrecta ";

// The largest transfer here, 100,000 bytes, runs from linear address 0x60000 to 0x786A0 and so
// stays below the 640 KB limit of conventional memory at 0xA0000.
constexpr pc::FarPtr kBuffer{0x6000, 0};

// Each address is worked out with pc::Advance, because a fill of 100,000 bytes goes further than a
// 16-bit offset can reach from one segment.
void FillPc(pc::FarPtr at, uint32_t length, uint8_t byte) {
  for (uint32_t i = 0; i < length; ++i) pc::PokeByte(pc::Advance(at, i), byte);
}

std::string TakeFromPc(pc::FarPtr at, uint32_t length) {
  std::string out(length, '\0');
  for (uint32_t i = 0; i < length; ++i)
    out[i] = static_cast<char>(pc::PeekByte(pc::Advance(at, i)));
  return out;
}

// The division keeps the bytes from repeating every 256, so a chunk stored at the wrong place is
// noticed: byte 0 is 0, but byte 65,520, the first of a second chunk, is (458,640 + 261) & 0xFF =
// 149.
std::string Pattern(size_t length) {
  std::string s(length, '\0');
  for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

class FileOperations : public FileServices {};

// Which checks each operation runs before it touches the file, seen from what each check does
// on a diskette drive: the drive check writes the single-drive byte, the readiness check reads a
// sector, the write-protection check creates a probe, the space check asks DOS for free space.
TEST_F(FileOperations, EachOperationRunsItsPreChecks) {
  // Closing appears twice because its checks depend on the record: one that is open gets them, one
  // that is not gets none.
  enum Operation {
    kExists,
    kOpen,
    kCreate,
    kCloseOpen,
    kCloseNotOpen,
    kDelete,
    kRead,
    kWrite,
    kSize,
    kRename
  };
  struct Case {
    const char* what;
    Operation operation;
    bool drive, ready, write_protect, free_space;
  };
  // clang-format off
  const Case cases[] = {
    {"FileExists",             kExists,       true,  true,  false, false},
    {"OpenFile",               kOpen,         true,  true,  false, false},
    {"CreateFile",             kCreate,       true,  true,  true,  false},
    {"CloseFile, open",        kCloseOpen,    true,  true,  false, false},
    {"CloseFile, not open",    kCloseNotOpen, false, false, false, false},
    {"DeleteFile",             kDelete,       true,  true,  false, false},
    {"ReadFile",               kRead,         true,  true,  false, false},
    {"WriteFile",              kWrite,        true,  false, false, true},
    {"GetFileSize",            kSize,         false, false, false, false},
    {"RenameFile",             kRename,       true,  true,  false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written again in each round, because the create case empties the file and the delete case
    // removes it.
    WriteHost(a_ / "DATOS.TXT", "datos");
    dos::FileRecord file = Record("A:\\DATOS.TXT");
    const bool needs_open = c.operation == kCloseOpen || c.operation == kRead ||
                            c.operation == kWrite || c.operation == kSize;
    // This open runs checks of its own, so it has to come before the marker byte is set and the
    // counters are read; otherwise its checks would be taken for those of the operation under
    // test.
    if (needs_open) {
      ASSERT_TRUE(dos::OpenFile(file));
    }
    // The drive check leaves 0 in this byte, so any other starting value shows whether it ran:
    // 0x55 still there afterwards means that it did not.
    pc::PokeByte(pc::kSingleDriveByte, 0x55);
    const int reads = pc::bios::DiskReadCalls();
    const int creates = pc_.DosCalls(0x3C);
    const int space_calls = pc_.DosCalls(0x36);
    uint32_t count = 3, size = 0;
    bool ok = false;
    switch (c.operation) {
      case kExists: ok = dos::FileExists(file.name); break;
      case kOpen: ok = dos::OpenFile(file); break;
      case kCreate: ok = dos::CreateFile(file); break;
      case kCloseOpen:
      case kCloseNotOpen: ok = dos::CloseFile(file); break;
      case kDelete: ok = dos::DeleteFile(file); break;
      case kRead: ok = dos::ReadFile(file, kBuffer, count); break;
      case kWrite: ok = dos::WriteFile(file, kBuffer, count); break;
      case kSize: ok = dos::GetFileSize(file, size); break;
      // The file is renamed to the name it already has, which must count as success.
      case kRename: ok = dos::RenameFile(file, file.name); break;
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(dos::ResultStatus, 0);
    EXPECT_EQ(pc::PeekByte(pc::kSingleDriveByte) == 0, c.drive);
    EXPECT_EQ(pc::bios::DiskReadCalls() > reads, c.ready);
    // CreateFile issues function 0x3C once for the file itself. Taking that one off leaves the
    // probe of the write-protection check: two calls minus one is 1, which is above 0.
    const int own_creates = c.operation == kCreate ? 1 : 0;
    EXPECT_EQ(pc_.DosCalls(0x3C) - creates - own_creates > 0, c.write_protect);
    EXPECT_EQ(pc_.DosCalls(0x36) > space_calls, c.free_space);
    // Several cases end with the file open. For those that do not, the handle is 0 and closing
    // does nothing.
    dos::CloseFile(file);
  }
}

TEST_F(FileOperations, AFailedPreCheckLeavesTheFileUntouched) {
  WriteHost(a_ / "DATOS.TXT", "datos");
  dos::FileRecord file = Record("A:\\DATOS.TXT");
  pc_.SetDiskette('A', Diskette::kDoorOpen);
  ExpectDialog({" ¡ AVISO ! :  No responde la Unidad de disco "}, kNo);
  EXPECT_FALSE(dos::DeleteFile(file));
  EXPECT_EQ(ReadHost(a_ / "DATOS.TXT"), "datos");
  // An intact file could also come from a delete that DOS refused; no call of function 0x41 shows
  // that the check stopped the operation before DOS was asked.
  EXPECT_EQ(pc_.DosCalls(0x41), 0);
}

TEST_F(FileOperations, OpenSetsTheHandleAndPositionAndCloseClearsIt) {
  WriteHost(c_ / "PENA" / "JORNADA.1X2", "jornada");
  dos::FileRecord file = Record("C:\\PENA\\JORNADA.1X2");
  // A stale value, so that the 0 expected below must come from OpenFile and not from a new record.
  file.position = 99;
  ASSERT_TRUE(dos::OpenFile(file));
  // File handles start at kFirstFileHandle, which leaves 0 free to mean that a record is not open.
  EXPECT_GE(file.handle, pc::dos::kFirstFileHandle);
  EXPECT_EQ(file.position, 0u);
  ASSERT_TRUE(dos::CloseFile(file));
  EXPECT_EQ(file.handle, 0);
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
}

// A close whose diskette stopped answering fails, as the user was told, but keeps no handle: no
// one would close the file later, and the program has only fifteen.
TEST_F(FileOperations, ACloseThatFailsItsChecksStillGivesTheHandleBack) {
  WriteHost(a_ / "DATOS.TXT", "datos");
  dos::FileRecord file = Record("A:\\DATOS.TXT");
  ASSERT_TRUE(dos::OpenFile(file));
  // The door opens only after the file is open, so it is the readiness check of the close that
  // fails.
  pc_.SetDiskette('A', Diskette::kDoorOpen);
  ExpectDialog({" ¡ AVISO ! :  No responde la Unidad de disco "}, kNo);
  EXPECT_FALSE(dos::CloseFile(file));
  EXPECT_EQ(file.handle, 0);
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
}

TEST_F(FileOperations, AMissingFileOnAHardDiskFailsSilentlyEvenWithThePromptArmed) {
  dos::FileRecord file = Record("C:\\PENA\\NOHAY.1X2");
  dos::ArmNotFoundPrompt();
  EXPECT_FALSE(dos::OpenFile(file));  // any dialog would stop the test: the script is empty
  EXPECT_EQ(dos::ResultStatus, 1);
  EXPECT_EQ(file.handle, 0);
}

TEST_F(FileOperations, AMissingFileOnADisketteIsAskedForWhenThePromptIsArmed) {
  dos::FileRecord file = Record("A:\\COMB_1X2.000");
  dos::ArmNotFoundPrompt();
  // The first yes finds the file still missing, so the question returns; the callback of the
  // second dialog supplies the file before its yes is taken. That makes one readiness check for
  // the first attempt and one for each yes, three in all.
  ExpectDialog({std::string(kNotFound) + "A:\\COMB_1X2.000 ", kRetryCapitals}, kYes);
  ExpectDialog({std::string(kNotFound) + "A:\\COMB_1X2.000 "}, kYes,
               [&] { WriteHost(a_ / "COMB_1X2.000", "columnas"); });  // the right diskette
  EXPECT_TRUE(dos::OpenFile(file));
  EXPECT_EQ(pc::bios::DiskReadCalls(), 3);  // readiness is checked again before each retry
  dos::CloseFile(file);
}

TEST_F(FileOperations, TheNotFoundPromptAnsweredNoFailsAndServesOneOpenOnly) {
  dos::FileRecord file = Record("B:\\COMB_1X2.PAR");
  dos::ArmNotFoundPrompt();
  ExpectDialog({std::string(kNotFound) + "B:\\COMB_1X2.PAR ", kRetryCapitals}, kNo);
  EXPECT_FALSE(dos::OpenFile(file));
  EXPECT_EQ(dos::ResultStatus, 1);
  EXPECT_FALSE(dos::OpenFile(file));  // not armed again: silent
  // Nor does a successful open leave it armed.
  WriteHost(a_ / "SI.TXT", "si");
  dos::FileRecord present = Record("A:\\SI.TXT");
  dos::ArmNotFoundPrompt();
  ASSERT_TRUE(dos::OpenFile(present));
  EXPECT_FALSE(dos::OpenFile(file));
  dos::CloseFile(present);
}

TEST_F(FileOperations, AFailedDriveCheckDisarmsThePrompt) {
  // The prompt must be used up even though this open fails at its drive check. Left armed, it
  // would make the next open, on A:, show a question for which the script has no answer.
  dos::FileRecord bad = Record("Q:\\COMB_1X2.PAR");
  dos::ArmNotFoundPrompt();
  ExpectDialog({kInvalidDrive}, kAnyKey);
  EXPECT_FALSE(dos::OpenFile(bad));
  dos::FileRecord missing = Record("A:\\COMB_1X2.PAR");
  EXPECT_FALSE(dos::OpenFile(missing));  // silent
}

TEST_F(FileOperations, ANameTooLongForTheMessageKeepsItsEndBehindDots) {
  // 53 characters fit behind the prefix; this name has 70.
  const std::string folder = "A:\\CARPETA_MUY_LARGA\\OTRA_CARPETA_LARGA\\Y_OTRA_MAS\\";
  // The 4 is the length of \".PAR\", so the X's fill the name up to exactly 70 characters.
  const std::string name = folder + std::string(70 - folder.size() - 4, 'X') + ".PAR";
  ASSERT_EQ(name.size(), 70u);
  // The folders exist, so the file alone is missing.
  fs::create_directories(a_ / "CARPETA_MUY_LARGA" / "OTRA_CARPETA_LARGA" / "Y_OTRA_MAS");
  dos::FileRecord file = Record(name);
  dos::ArmNotFoundPrompt();
  // Of the 53 characters available, three go to the dots and 50 to the end of the name: 25 for the
  // prefix, 3, 50 and a closing space make 79.
  const std::string shown = std::string(kNotFound) + "..." + name.substr(70 - 50) + " ";
  ASSERT_EQ(shown.size(), 79u);
  ExpectDialog({shown}, kNo);
  EXPECT_FALSE(dos::OpenFile(file));
}

TEST_F(FileOperations, ANameThatJustFitsIsShownWhole) {
  // This is the longest name shown without dots: 3 + 46 + 4 = 53 characters, and 25 + 53 + 1 again
  // gives a line of 79.
  const std::string name = "A:\\" + std::string(46, 'N') + ".PAR";
  ASSERT_EQ(name.size(), 53u);
  dos::FileRecord file = Record(name);
  dos::ArmNotFoundPrompt();
  ExpectDialog({std::string(kNotFound) + name + " "}, kNo);
  EXPECT_FALSE(dos::OpenFile(file));
}

// FileExists opens for reading and writing; an open with the access mode set to 0 needs only
// reading, and the mode set back to 2 refuses a read-only file again.
TEST_F(FileOperations, FileExistsNeedsAFileThatOpensForWritingAndAccess0OnlyReading) {
  WriteHost(c_ / "NORMAL.TXT", "x");
  WriteHost(c_ / "SOLO.TXT", "x");
  fs::permissions(c_ / "SOLO.TXT", fs::perms::owner_read);
  fs::create_directories(c_ / "CARPETA");
  struct Case {
    const char* path;
    bool exists;
    bool opens_for_reading;
  };
  // The lower-case path must find the upper-case host file, as DOS names ignore case. A folder
  // exists on the disk but does not open in either mode, so it does not count as a file.
  for (const Case& c : {Case{"C:\\NORMAL.TXT", true, true}, Case{"C:\\normal.txt", true, true},
                        Case{"C:\\SOLO.TXT", false, true}, Case{"C:\\CARPETA", false, false},
                        Case{"C:\\NOHAY.TXT", false, false}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(dos::FileExists(reinterpret_cast<const uint8_t*>(c.path)), c.exists);
    EXPECT_EQ(dos::ResultStatus, c.exists ? 0 : 1);
    dos::FileRecord file = Record(c.path);
    dos::SetOpenAccessMode(pc::dos::kReadOnly);
    EXPECT_EQ(dos::OpenFile(file), c.opens_for_reading);
    dos::CloseFile(file);
    // Set back before the round ends, so that the next case starts from read and write again.
    dos::SetOpenAccessMode(pc::dos::kReadWrite);
    EXPECT_EQ(dos::OpenFile(file), c.exists);
    dos::CloseFile(file);
  }
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
}

TEST_F(FileOperations, AFileThatOpensExistsWhateverItsCloseReports) {
  WriteHost(c_ / "PENA" / "JORNADA.1X2", "jornada");
  // The fault hits the close (function 0x3E) that follows the open inside FileExists. The answer
  // rests on the open alone, and no handle may stay behind.
  pc_.InjectFault(pc::sim::OnFile(0x3E, "JORNADA.1X2", pc::dos::kInvalidHandle));
  EXPECT_TRUE(dos::FileExists(reinterpret_cast<const uint8_t*>("C:\\PENA\\JORNADA.1X2")));
  EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
}

TEST_F(FileOperations, CreateInAMissingFolderAsksAndYesRepeatsEveryCheck) {
  dos::FileRecord file = Record("A:\\NUEVA\\JORNADA.1X2");
  int reads_when_asked = 0;
  // The count is taken while the dialog waits, after the checks of the first attempt, so the one
  // extra sector read found later belongs to the retry. The folder is created at the same moment,
  // which lets that retry succeed.
  ExpectDialog({kNoDirectory, kRetry}, kYes, [&] {
    reads_when_asked = pc::bios::DiskReadCalls();
    fs::create_directories(a_ / "NUEVA");
  });
  EXPECT_TRUE(dos::CreateFile(file));
  EXPECT_EQ(pc::bios::DiskReadCalls(), reads_when_asked + 1);
  EXPECT_EQ(pc_.DosCalls(0x3C), 4);  // probe, create, probe, create
  dos::CloseFile(file);
  EXPECT_TRUE(fs::exists(a_ / "NUEVA" / "JORNADA.1X2"));
}

TEST_F(FileOperations, CreateAnswersEachDosErrorWithItsOwnDialog) {
  WriteHost(c_ / "SOLO.TXT", "viejo");
  fs::permissions(c_ / "SOLO.TXT", fs::perms::owner_read);
  struct Case {
    const char* what;
    const char* path;
    uint16_t injected;  // 0: none
    std::vector<std::string> texts;
    uint16_t key;
  };
  // The missing folder and the read-only file cause real errors, and their dialogs offer a retry,
  // answered no so that the create ends. The other two errors are injected, and their dialogs only
  // wait for a key.
  const Case cases[] = {
      {"path not found", "C:\\NOHAY\\X.TXT", 0, {kNoDirectory, kRetry}, kNo},
      {"too many files",
       "C:\\X.TXT",
       pc::dos::kTooManyOpenFiles,
       {kTooManyFiles, kDefaultSecondLine},
       kAnyKey},
      {"access denied", "C:\\SOLO.TXT", 0, {kAccessDenied, kRetry}, kNo},
      {"another error",
       "C:\\X.TXT",
       pc::dos::kGeneralFailure,
       {kCreateFailed, kDefaultSecondLine},
       kAnyKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.injected) pc_.InjectFault(pc::sim::OnFile(0x3C, c.path, c.injected));
    ExpectDialog(c.texts, c.key);
    dos::FileRecord file = Record(c.path);
    EXPECT_FALSE(dos::CreateFile(file));
    EXPECT_EQ(dos::ResultStatus, 1);
    EXPECT_EQ(file.handle, 0);
  }
  // The denied create must not have emptied the file.
  EXPECT_EQ(ReadHost(c_ / "SOLO.TXT"), "viejo");
}

TEST_F(FileOperations, AccessDeniedOnCreateIsRetriedOnceTheFileIsWritable) {
  WriteHost(c_ / "SOLO.TXT", "viejo");
  fs::permissions(c_ / "SOLO.TXT", fs::perms::owner_read);
  ExpectDialog({kAccessDenied, kRetry}, kYes, [&] {
    fs::permissions(c_ / "SOLO.TXT", fs::perms::owner_read | fs::perms::owner_write);
  });
  dos::FileRecord file = Record("C:\\SOLO.TXT");
  EXPECT_TRUE(dos::CreateFile(file));
  dos::CloseFile(file);
  // The retried create opens the existing file anew and empties it, so the old text is gone.
  EXPECT_EQ(ReadHost(c_ / "SOLO.TXT"), "");
}

TEST_F(FileOperations, AFailedPreCheckOfCreateAddsTheGenericMessage) {
  pc_.SetDiskette('A', Diskette::kWriteProtected);
  // Two dialogs come in this order: the check explains what is wrong, and after the no CreateFile
  // adds its own message.
  ExpectDialog({kProtected}, kNo);
  ExpectDialog({kCreateFailed, kDefaultSecondLine}, kAnyKey);
  dos::FileRecord file = Record("A:\\JORNADA.1X2");
  EXPECT_FALSE(dos::CreateFile(file));
  // Neither the file nor a probe from the write-protection check may remain on the diskette.
  EXPECT_TRUE(fs::is_empty(a_));
}

TEST_F(FileOperations, CloseOfARecordNotOpenRunsNoCheck) {
  dos::FileRecord file = Record("Q:\\NADA");  // an invalid drive would show its message
  EXPECT_TRUE(dos::CloseFile(file));
  EXPECT_EQ(pc_.DosCalls(0x3E), 0);
}

TEST_F(FileOperations, CountsOfZeroTransferNothing) {
  WriteHost(a_ / "DATOS.TXT", "datos");
  dos::FileRecord file = Record("A:\\DATOS.TXT");
  ASSERT_TRUE(dos::OpenFile(file));
  const uint32_t zero = 0;
  EXPECT_TRUE(dos::ReadFile(file, kBuffer, zero));
  EXPECT_TRUE(dos::WriteFile(file, kBuffer, zero));
  // The zero has to be caught before DOS sees it. To DOS, a write of zero bytes means cutting the
  // file off at the current position, which here is the start, so the contents would be lost.
  EXPECT_EQ(pc_.DosCalls(0x3F), 0);
  EXPECT_EQ(pc_.DosCalls(0x40), 0);
  dos::CloseFile(file);
  EXPECT_EQ(ReadHost(a_ / "DATOS.TXT"), "datos");
}

TEST_F(FileOperations, A100000ByteReadIsMadeOfChunksOf65520And34480) {
  const std::string contents = Pattern(100'000);
  WriteHost(c_ / "GRANDE.BIN", contents);
  dos::FileRecord file = Record("C:\\GRANDE.BIN");
  // 65,520 is the largest multiple of 16 that fits a 16-bit DOS count, and 100,000 - 65,520 leaves
  // 34,480 for the second read.
  const uint32_t count = 100'000;
  // The whole of it, in two DOS reads.
  ASSERT_TRUE(dos::OpenFile(file));
  EXPECT_TRUE(dos::ReadFile(file, kBuffer, count));
  EXPECT_EQ(pc_.DosCalls(0x3F), 2);
  EXPECT_EQ(TakeFromPc(kBuffer, count), contents);
  EXPECT_EQ(file.position, 100'000u);
  dos::CloseFile(file);
  // The second read failing shows where the first one ended.
  FillPc(kBuffer, count, 0xAA);
  // The 2 counts from the moment of injection, not from the two reads already made, so the first
  // chunk of the new read gets through. The 0xAA filler marks the bytes that no read reached.
  pc_.InjectFault(pc::sim::OnFile(0x3F, "GRANDE.BIN", pc::dos::kGeneralFailure, 2));
  ExpectDialog({kReadError, kPressToContinue}, kAnyKey);
  ASSERT_TRUE(dos::OpenFile(file));
  EXPECT_FALSE(dos::ReadFile(file, kBuffer, count));
  EXPECT_EQ(TakeFromPc(kBuffer, 65'520), contents.substr(0, 65'520));
  EXPECT_EQ(TakeFromPc(pc::Advance(kBuffer, 65'520), 34'480), std::string(34'480, '\xAA'));
  // The position moves on with each chunk delivered, so after a failure it tells how much of the
  // buffer is valid.
  EXPECT_EQ(file.position, 65'520u);
  dos::CloseFile(file);
}

TEST_F(FileOperations, Reading620BytesOfA100ByteFileKeepsTheRestOfTheBuffer) {
  const std::string contents = Pattern(100);
  WriteHost(c_ / "CORTO.1X2", contents);
  dos::FileRecord file = Record("C:\\CORTO.1X2");
  FillPc(kBuffer, 620, 0x5A);
  ASSERT_TRUE(dos::OpenFile(file));
  const uint32_t count = 620;
  // A read past the end of the file succeeds with status 0, and the count is const, so neither
  // tells the caller that 100 bytes came instead of 620. The other 520 keep their old value.
  EXPECT_TRUE(dos::ReadFile(file, kBuffer, count));
  EXPECT_EQ(dos::ResultStatus, 0);
  EXPECT_EQ(TakeFromPc(kBuffer, 100), contents);
  EXPECT_EQ(TakeFromPc(pc::Advance(kBuffer, 100), 520), std::string(520, '\x5A'));
  dos::CloseFile(file);
}

TEST_F(FileOperations, WritesGoInChunksAndAWriteErrorIsShown) {
  const std::string contents = Pattern(70'000);
  pc::CopyToPc(kBuffer,
               std::span(reinterpret_cast<const uint8_t*>(contents.data()), contents.size()));
  dos::FileRecord file = Record("C:\\SALIDA.BIN");
  ASSERT_TRUE(dos::CreateFile(file));
  const uint32_t count = 70'000;
  EXPECT_TRUE(dos::WriteFile(file, kBuffer, count));
  // 70,000 bytes go out as 65,520 and 4,480.
  EXPECT_EQ(pc_.DosCalls(0x40), 2);
  EXPECT_EQ(file.position, 70'000u);
  // The fault meets the next write, the first chunk of the second WriteFile, so the file keeps
  // just the 70,000 bytes written before.
  pc_.InjectFault(pc::sim::OnFile(0x40, "SALIDA.BIN", pc::dos::kGeneralFailure));
  ExpectDialog({kWriteError, kPressToContinue}, kAnyKey);
  EXPECT_FALSE(dos::WriteFile(file, kBuffer, count));
  dos::CloseFile(file);
  EXPECT_EQ(ReadHost(c_ / "SALIDA.BIN"), contents);
}

// A disk that fills while the data goes out: the tag on the console, then the write-error box,
// and no chunk after the short one.
TEST_F(FileOperations, AShortWriteIsToldAndFailsWithoutWritingOn) {
  WriteHost(a_ / "HUECO.BIN", "x");
  pc_.SetFreeBytes('A', 512);
  dos::FileRecord file = Record("A:\\HUECO.BIN");
  ASSERT_TRUE(dos::OpenFile(file));
  // Far beyond the end, where the one free cluster cannot reach; two chunks asked.
  pc::dos::SeekHandle(file.handle, pc::dos::kFromStart, 4096);
  const uint32_t count = 70'000;
  // The free-space check passes; the disk fills when the write comes.
  pc_.SetFreeBytes('A', 1'000'000);
  // The space shrinks only when function 0x40 arrives, after WriteFile has asked for the free
  // space and found 1,000,000 bytes. Shrinking it sooner would make the space check fail instead
  // of the write.
  pc_.OnDosCall([this](uint8_t function) {
    if (function == 0x40) pc_.SetFreeBytes('A', 512);
  });
  ExpectDialog({kWriteError, kPressToContinue}, kAnyKey);
  const int writes_before = pc_.DosCalls(0x40);
  EXPECT_FALSE(dos::WriteFile(file, kBuffer, count));
  EXPECT_EQ(dos::ResultStatus, 1);
  EXPECT_EQ(pc::dos::ConsoleOutput(), "ErrSwWrFil");
  // 70,000 bytes would take two writes; a single one shows that the short first chunk ended the
  // operation.
  EXPECT_EQ(pc_.DosCalls(0x40) - writes_before, 1);
  dos::CloseFile(file);
}

TEST_F(FileOperations, GetFileSizeLeavesThePositionWhereItWas) {
  WriteHost(c_ / "TAMANO.BIN", Pattern(1234));
  dos::FileRecord file = Record("C:\\TAMANO.BIN");
  ASSERT_TRUE(dos::OpenFile(file));
  // Moving off the start first matters: a GetFileSize that simply went back to 0 would pass
  // unnoticed on a file just opened.
  const uint32_t ten = 10;
  dos::ReadFile(file, kBuffer, ten);
  uint32_t size = 0;
  EXPECT_TRUE(dos::GetFileSize(file, size));
  EXPECT_EQ(size, 1234u);
  // Moving by 0 from the current place only reports where DOS stands. That and the record's own
  // position must agree, or later reads would continue from the wrong byte.
  EXPECT_EQ(pc::dos::SeekHandle(file.handle, pc::dos::kFromCurrent, 0).position, 10u);
  EXPECT_EQ(file.position, 10u);
  dos::CloseFile(file);
  EXPECT_FALSE(dos::GetFileSize(file, size));  // not open
}

// Left at the end, the file would read as empty and the caller's buffer would keep what it held
// before: a combination file could then be scored from the previous file's columns.
TEST_F(FileOperations, GetFileSizeFailsWhenThePositionCannotBePutBack) {
  WriteHost(c_ / "TAMANO.BIN", Pattern(1234));
  dos::FileRecord file = Record("C:\\TAMANO.BIN");
  ASSERT_TRUE(dos::OpenFile(file));
  uint32_t size = 0;
  // Measuring takes three seeks: learn the position, go to the end, go back. With only the third
  // failing the size is already known, yet the call must report failure.
  pc_.InjectFault(pc::sim::OnFile(0x42, "TAMANO.BIN", pc::dos::kInvalidHandle, 3));  // back
  EXPECT_FALSE(dos::GetFileSize(file, size));
  dos::CloseFile(file);
}

TEST_F(FileOperations, ARecordNotOpenNeitherReadsNorWritesTheConsole) {
  // A record that is not open holds handle 0, which DOS takes as standard input. Passing it on
  // would reach the console, so both operations must fail before any DOS call, with the same
  // message as a real disk error.
  dos::FileRecord file = Record("C:\\CERRADO.TXT");
  const uint32_t count = 5;
  ExpectDialog({kReadError}, kAnyKey);
  EXPECT_FALSE(dos::ReadFile(file, kBuffer, count));
  ExpectDialog({kWriteError}, kAnyKey);
  EXPECT_FALSE(dos::WriteFile(file, kBuffer, count));
  EXPECT_EQ(pc_.DosCalls(0x3F) + pc_.DosCalls(0x40), 0);
}

TEST_F(FileOperations, RenamePutsANewFileInPlaceOfTheOld) {
  WriteHost(c_ / "PENA" / "JORNADA.NEW", "nueva");
  WriteHost(c_ / "PENA" / "JORNADA.1X2", "vieja");
  dos::FileRecord file = Record("C:\\PENA\\JORNADA.NEW");
  const auto target = *pc::cp850::FromUtf8("C:\\PENA\\JORNADA.1X2");
  // DOS does not rename onto a name that exists, so RenameFile has to get the old file out of the
  // way itself.
  EXPECT_TRUE(dos::RenameFile(file, reinterpret_cast<const uint8_t*>(target.c_str())));
  EXPECT_EQ(ReadHost(c_ / "PENA" / "JORNADA.1X2"), "nueva");
  EXPECT_FALSE(fs::exists(c_ / "PENA" / "JORNADA.NEW"));
  // The record keeps the old name after the rename; a caller that goes on with the file must set
  // the new one.
  EXPECT_STREQ(reinterpret_cast<const char*>(file.name), "C:\\PENA\\JORNADA.NEW");
  // A missing file: 1, and no message.
  dos::FileRecord missing = Record("C:\\PENA\\NOHAY.NEW");
  EXPECT_FALSE(dos::RenameFile(missing, reinterpret_cast<const uint8_t*>(target.c_str())));
  EXPECT_EQ(dos::ResultStatus, 1);
  // The target has to survive a rename whose source is missing, so it may not be given up before
  // the source is known to exist.
  EXPECT_EQ(ReadHost(c_ / "PENA" / "JORNADA.1X2"), "nueva");
}

TEST_F(FileOperations, OnAReadOnlyFileSystemCreatesAreDeniedAndWritesFail) {
  testing_support::ReadOnlyMount mount(c_ / "RO", {{"JORNADA.1X2", "jornada"}});
  if (!mount.mounted())
    GTEST_SKIP() << "this machine does not let the test mount a read-only file system";
  // The system's critical-error handler answers fail; the create is access denied.
  ExpectDialog({kAccessDenied, kRetry}, kNo);
  dos::FileRecord created = Record("C:\\RO\\NUEVO.TXT");
  EXPECT_FALSE(dos::CreateFile(created));
  // An existing file opens for reading and writing and reads; its write fails.
  EXPECT_TRUE(dos::FileExists(reinterpret_cast<const uint8_t*>("C:\\RO\\JORNADA.1X2")));
  dos::FileRecord file = Record("C:\\RO\\JORNADA.1X2");
  // Unlike a file marked read-only, which is refused at an open for reading and writing, a file on
  // a read-only file system opens, and the trouble appears only at the write.
  ASSERT_TRUE(dos::OpenFile(file));
  const uint32_t count = 7;
  EXPECT_TRUE(dos::ReadFile(file, kBuffer, count));
  ExpectDialog({kWriteError, kPressToContinue}, kAnyKey);
  EXPECT_FALSE(dos::WriteFile(file, kBuffer, count));
  // The failed write leaves the record open, and it must still close normally.
  EXPECT_TRUE(dos::CloseFile(file));
  EXPECT_EQ(ReadHost(c_ / "RO" / "JORNADA.1X2"), "jornada");
}

}  // namespace
