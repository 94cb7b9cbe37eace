#include "app/application_files.h"

#include <algorithm>
#include <array>

#include "app/matchday_record.h"
#include "app/personal_screen.h"
#include "dialogs/message_box.h"
#include "dos/data_segment.h"
#include "dos/disks.h"
#include "dos/memory_blocks.h"
#include "dos/strings.h"
#include "dos/whole_file.h"
#include "pc/dos_files.h"
#include "pc/dos_process.h"
#include "pc/memory.h"
#include "pc/text/text.h"
#include "scrutiny/loaded_table.h"

namespace app {
namespace {

constexpr size_t kPathBytes = kProgramPathBytes;
using Path = std::array<uint8_t, kPathBytes>;

constexpr auto kCombinationName = "COMB_1X2"_cp850;
constexpr auto kPersonalName = "PERSCOP.1X2"_cp850;
constexpr auto kMismatchName = "COMBIMAT.1X2"_cp850;
constexpr auto kMatchdayName = "JORNADA.1X2"_cp850;
// The new record is written under this name, then renamed over the old one.
constexpr auto kMatchdayNewName = "JORNADA.$$$"_cp850;

constexpr auto kSaving = " GUARDANDO SESIÓN "_cp850;
constexpr auto kNoMismatchTable = " ERROR: No se encuentra el fichero COMBIMAT.1X2 "_cp850;
constexpr auto kBadMismatchTable = " ERROR: Fichero COMBIMAT.1X2 no válido "_cp850;

struct Files {
  Path directory{};
  dos::FileRecord combination;
  uint16_t mismatch_block = 0;
  // JORNADA.1X2 is there but could not be read: the defaults stand in for it during the run,
  // and it is not written over with them at the end.
  bool record_unreadable = false;
};
Files files;

Path InDirectory(const uint8_t* name) {
  Path path = files.directory;
  dos::AppendString(path, name);
  return path;
}

void FindProgramDirectory() {
  Path copy = ProgramPathOfEnvironment();
  dos::DirectoryOfPath(copy);
  files.directory = copy;
}

// Opens the file with access 0 (read only) for this open alone: a file that is there opens even
// when it may not be written, as the organiser's protected copies are.
bool OpenForReading(dos::FileRecord& file) {
  dos::SetOpenAccessMode(pc::dos::kReadOnly);
  const bool opened = dos::OpenFile(file);
  dos::SetOpenAccessMode(pc::dos::kReadWrite);
  return opened;
}

// Whether the file is there: it opens for reading.
bool FileIsThere(const uint8_t* path) {
  dos::FileRecord file;
  dos::SetFileName(file, path);
  if (!OpenForReading(file)) return false;
  dos::CloseFile(file);
  return true;
}

bool LoadMismatchTable() {
  const Path path = InDirectory(kMismatchName.data());
  dos::LoadRequest request{path.data()};
  if (!dos::LoadWholeFile(request)) {
    // The loader says nothing when the file is not there, nor when it cannot be opened or
    // sized: without the table there is no scrutiny, so the user is told before the program
    // ends. A table that is there but cannot be loaded (a read-only one does not open for
    // the loader's read/write open) is no valid table.
    const bool there = FileIsThere(path.data());
    dialogs::MessageBox(
        dialogs::TwoLines(there ? kBadMismatchTable.data() : kNoMismatchTable.data(), nullptr));
    return false;
  }
  if (!scrutiny::UseMismatchTable(request.block, request.size)) {
    dos::FreeBlock(request.block);
    dialogs::MessageBox(dialogs::TwoLines(kBadMismatchTable.data(), nullptr));
    return false;
  }
  files.mismatch_block = request.block;
  return true;
}

// The record is the file's first 620 bytes, read through a read-only open so that a protected
// record shows its matchday as well. A file that does not open is taken as absent. One shorter
// than a record gives the defaults, and they replace it at the end; bytes after the 620th (an
// end-of-file mark an editor or a copy added) are not read, and the record is saved without
// them.
void ReadMatchdayRecord() {
  SetMatchdayDefaults();
  dos::FileRecord file;
  dos::SetFileName(file, InDirectory(kMatchdayName.data()).data());
  if (!OpenForReading(file)) return;
  uint32_t size = 0;
  const uint32_t count = kMatchdayRecordBytes;
  const bool sized = dos::GetFileSize(file, size);
  const bool whole = sized && size >= kMatchdayRecordBytes;
  const bool read = whole && dos::ReadFile(file, dos::kMatchdayBuffer, count);
  const bool closed = dos::CloseFile(file);
  // A short file was read: it is no record, and the defaults replace it at the end.
  files.record_unreadable = !sized || !closed || (whole && !read);
  if (!read || !closed) return;
  std::array<uint8_t, kMatchdayRecordBytes> bytes{};
  pc::CopyFromPc(bytes, dos::kMatchdayBuffer);
  Matchday() = DecodeMatchday(bytes);
}

// Writes the record to the new file; true when all of it is on the disk and the file closed.
bool WriteNewRecord(dos::FileRecord& file) {
  if (!dos::CreateFile(file)) return false;
  const auto bytes = EncodeMatchday(Matchday());
  pc::CopyToPc(dos::kMatchdayBuffer, bytes);
  const uint32_t count = kMatchdayRecordBytes;
  const bool written = dos::CheckFreeSpace(file.name, kMatchdayRecordBytes) &&
                       dos::WriteFile(file, dos::kMatchdayBuffer, count);
  const bool closed = dos::CloseFile(file);
  return written && closed;
}

// The complete new record takes the old one's place. DOS denies the rename access when the old
// record is read-only, or when a directory or a device has its name: the user is asked as a
// create that is denied access asks, and may make room for the record and try again. Any other
// refusal is told as a create that failed. Either way, giving up keeps the old record as it was
// and removes the new one.
void PutNewRecordInPlace(dos::FileRecord& file) {
  const Path record = InDirectory(kMatchdayName.data());
  uint16_t refused_with = 0;
  while (!dos::RenameFile(file, record.data(), &refused_with)) {
    const bool denied = refused_with == pc::dos::kAccessDenied;
    if (!denied) dos::TellCreationFailed();
    if (!denied || !dos::AskRetryDeniedAccess()) {
      dos::DeleteFile(file);
      return;
    }
  }
}

}  // namespace

// The environment's strings, the empty one that ends them, the count word, then the path.
std::array<uint8_t, kProgramPathBytes> ProgramPathOfEnvironment() {
  const uint16_t psp = pc::dos::CurrentPsp();
  pc::FarPtr at{pc::PeekWord({psp, pc::dos::kPspEnvironmentOffset}), 0};
  // Each string up to its NUL, until the empty one. The scan is bounded by the environment's
  // 32 KB, so that a broken block cannot keep it going.
  for (uint32_t scanned = 0; scanned < 0x8000 && pc::PeekByte(at) != 0;) {
    while (scanned < 0x8000 && pc::PeekByte(at) != 0) {
      at = pc::Advance(at, 1);
      ++scanned;
    }
    at = pc::Advance(at, 1);
  }
  at = pc::Advance(at, 1 + 2);  // the empty string's NUL and the count word
  Path copy{};
  pc::CopyFromPc(std::span<uint8_t>(copy.data(), kPathBytes - 1), at);
  copy[kPathBytes - 1] = 0;
  return copy;
}

bool LoadApplicationFiles() {
  FindProgramDirectory();
  dos::SetFileName(files.combination, InDirectory(kCombinationName.data()).data());
  ShowPersonalScreen(InDirectory(kPersonalName.data()).data());
  if (!LoadMismatchTable()) return false;
  ReadMatchdayRecord();
  return true;
}

void SaveMatchdayRecord() {
  if (files.record_unreadable) return;  // the defaults would take the place of the real record
  dialogs::OpenNotice(dialogs::OneLine(kSaving.data()));
  dos::FileRecord file;
  dos::SetFileName(file, InDirectory(kMatchdayNewName.data()).data());
  if (WriteNewRecord(file)) {
    PutNewRecordInPlace(file);
  } else if (file.name[0] != 0 && dos::FileExists(file.name)) {
    dos::DeleteFile(file);  // a half-written record never stays behind
  }
  dialogs::CloseNotice();
}

const uint8_t* ProgramDirectory() { return files.directory.data(); }
dos::FileRecord& CombinationBase() { return files.combination; }
uint16_t MismatchTableBlock() { return files.mismatch_block; }

void ResetApplicationFiles() { files = Files{}; }

}  // namespace app
