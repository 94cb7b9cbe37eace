#include "dos/files.h"

#include <algorithm>
#include <array>

#include "dialogs/message_box.h"
#include "dos/disks.h"
#include "dos/result_status.h"
#include "dos/strings.h"
#include "pc/dos_files.h"
#include "pc/dos_process.h"
#include "pc/text/text.h"

namespace dos {
namespace {

constexpr auto kNotFound = " Fichero no encontrado : "_cp850;
// The not-found prompt asks in capitals, the other retries do not: both kept as the program asks.
constexpr auto kRetryCapitals = "¿ REINTENTAR ?"_cp850;
constexpr auto kRetry = "¿ Reintentar ?"_cp850;
constexpr auto kNoDirectory = " ERROR :  Imposible crear fichero, ¿ Existe el directorio ? "_cp850;
constexpr auto kTooManyFiles = " ERROR : No se pueden manejar más ficheros "_cp850;
constexpr auto kAccessDenied = " ERROR :  Acceso a fichero denegado"_cp850;
constexpr auto kCreateFailed = " ERROR : Fallo en la creación de fichero "_cp850;
constexpr auto kReadError = "ERROR :  Error de lectura de fichero"_cp850;
constexpr auto kWriteError = "ERROR :  Error de escritura en disco"_cp850;
constexpr auto kPressToContinue = "Para continuar PULSE una tecla"_cp850;
// Deliberate: a short write is first told on the console by the routine's own tag, as DOS prints
// a "$"-ended string; the write-error box follows it.
constexpr auto kShortWrite = "ErrSwWrFil$"_cp850;
constexpr auto kCut = "..."_cp850;

constexpr uint16_t kPromptArmed = 0x200E;
constexpr uint16_t kPromptNotArmed = 0x200F;
constexpr uint8_t kDefaultAccessMode = pc::dos::kReadWrite;
constexpr uint32_t kLargestChunk = 0xFFF0;
constexpr size_t kMessageCapacity = 80;  // with its terminator
constexpr uint8_t kPromptRow = 0;
constexpr uint8_t kMessageRow = 6;
constexpr uint8_t kDirectoryQuestionRow = 7;

uint16_t not_found_prompt = kPromptNotArmed;
uint8_t open_access_mode = kDefaultAccessMode;
uint8_t operation_drive = 0;
std::array<uint8_t, kMessageCapacity> message{};

std::string_view NameOf(const FileRecord& file) { return View(file.name); }

void ShowMessage(const uint8_t* text1, const uint8_t* text2, uint8_t row) {
  dialogs::MessageBox({text1, text2, 2, 0, row});
}
void ShowWithDefaultSecondLine(const uint8_t* text, uint8_t row) {
  dialogs::MessageBox({text, nullptr, 2, 0, row});
}
bool Ask(const uint8_t* text1, const uint8_t* text2, uint8_t row) {
  return dialogs::AskYesNo({text1, text2, 2, 0, row});
}

// " Fichero no encontrado : " with the name and a blank. A name too long for the buffer keeps
// its end, where the file's own name is, behind "...".
void ComposeNotFound(const uint8_t* name) {
  const size_t room = kMessageCapacity - 1 - kNotFound.size() - 1;
  const std::string_view full = View(name);
  CopyString(message, kNotFound.data(), message.size());
  if (full.size() > room) {
    AppendString(message, kCut.data());
    const std::string_view tail = full.substr(full.size() - (room - kCut.size()));
    size_t at = StringLength(message.data());
    for (const char c : tail) message[at++] = static_cast<uint8_t>(c);
    message[at] = 0;
  } else {
    AppendString(message, name);
  }
  const size_t end = StringLength(message.data());
  message[end] = ' ';
  message[end + 1] = 0;
}

void MoveToStart(FileRecord& file) {
  const pc::dos::SeekReply seek = pc::dos::SeekHandle(file.handle, pc::dos::kFromStart, 0);
  file.position = seek.ok() ? seek.position : 0;
}

void StoreCurrentPosition(FileRecord& file) {
  const pc::dos::SeekReply seek = pc::dos::SeekHandle(file.handle, pc::dos::kFromCurrent, 0);
  if (seek.ok()) file.position = seek.position;
}

// The offset's upper twelve bits move into the segment.
pc::FarPtr Normalised(pc::FarPtr p) {
  return {static_cast<uint16_t>(p.segment + (p.offset >> 4)),
          static_cast<uint16_t>(p.offset & 0xF)};
}

// Handle 0 is the console, not a file: a record that is not open would read nothing and write
// nowhere, and report success. It fails as a DOS error does.
bool ReadChunk(uint16_t handle, pc::FarPtr buffer, uint32_t chunk) {
  if (handle == 0) return false;
  return pc::dos::ReadHandle(handle, buffer, static_cast<uint16_t>(chunk)).ok();
}

pc::dos::DosReply WriteChunk(uint16_t handle, pc::FarPtr buffer, uint32_t chunk) {
  if (handle == 0) return pc::dos::DosReply::Error(pc::dos::kInvalidHandle);
  return pc::dos::WriteHandle(handle, buffer, static_cast<uint16_t>(chunk));
}

bool DisarmAndFail() {
  not_found_prompt = kPromptNotArmed;
  return ReturnFailure();
}

// The checks that precede a create; false when one failed (it has shown its own dialogs).
bool CreatePreChecksPass(const uint8_t* name) {
  return CheckDrive(name) && CheckDiskReady(name) && CheckWriteProtect(name);
}

enum class CreateAnswer { kRetry, kFail };

// The message for a failed create, by the DOS error; 0 stands for a failed pre-check.
CreateAnswer AnswerCreateFailure(uint16_t error) {
  switch (error) {
    case pc::dos::kPathNotFound:
      return Ask(kNoDirectory.data(), kRetry.data(), kDirectoryQuestionRow) ? CreateAnswer::kRetry
                                                                            : CreateAnswer::kFail;
    case pc::dos::kTooManyOpenFiles:
      ShowWithDefaultSecondLine(kTooManyFiles.data(), kMessageRow);
      return CreateAnswer::kFail;
    case pc::dos::kAccessDenied:
      return AskRetryDeniedAccess() ? CreateAnswer::kRetry : CreateAnswer::kFail;
    default: TellCreationFailed(); return CreateAnswer::kFail;
  }
}

}  // namespace

void SetFileName(FileRecord& file, const uint8_t* path) {
  CopyString(file.name, path, kFileNameCapacity - 1);
  file.name[kFileNameCapacity - 1] = 0;
}

bool FileExists(const uint8_t* path) {
  if (!CheckDiskReady(path)) return ReturnFailure();
  const pc::dos::DosReply opened = pc::dos::OpenHandle(View(path), pc::dos::kReadWrite);
  if (!opened.ok()) return ReturnFailure();
  // The file opened: it is there, whatever its close reports (DOS frees the handle either way).
  // Taken as absent, a matchday record would be written over with the defaults.
  pc::dos::CloseHandle(opened.ax);
  return ReturnSuccess();
}

void ArmNotFoundPrompt() { not_found_prompt = kPromptArmed; }

bool OpenFile(FileRecord& file) {
  if (!CheckDrive(file.name, operation_drive)) return DisarmAndFail();
  while (true) {
    if (!CheckDiskReady(file.name)) return DisarmAndFail();
    const pc::dos::DosReply opened = pc::dos::OpenHandle(NameOf(file), open_access_mode);
    if (opened.ok()) {
      file.handle = opened.ax;
      file.position = 0;
      MoveToStart(file);
      not_found_prompt = kPromptNotArmed;
      return ReturnSuccess();
    }
    if (not_found_prompt != kPromptArmed || operation_drive > 1) return DisarmAndFail();
    ComposeNotFound(file.name);
    if (!Ask(message.data(), kRetryCapitals.data(), kPromptRow)) return DisarmAndFail();
  }
}

bool CreateFile(FileRecord& file) {
  while (true) {
    uint16_t error = 0;
    if (CreatePreChecksPass(file.name)) {
      const pc::dos::DosReply created = pc::dos::CreateHandle(NameOf(file), 0);
      if (created.ok()) {
        file.handle = created.ax;
        file.position = 0;
        MoveToStart(file);
        return ReturnSuccess();
      }
      error = created.ax;
    }
    if (AnswerCreateFailure(error) == CreateAnswer::kFail) return ReturnFailure();
  }
}

bool CloseFile(FileRecord& file) {
  if (file.handle == 0) return ReturnSuccess();
  // The checks let the user put the disk back before DOS closes the file. When they fail the
  // close fails, but the handle is given back all the same: nobody closes the file later, and
  // every such failure would leave one of the fifteen handles behind.
  const bool ready = CheckDrive(file.name) && CheckDiskReady(file.name);
  const bool closed = pc::dos::CloseHandle(file.handle).ok();
  file.handle = 0;
  return ready && closed ? ReturnSuccess() : ReturnFailure();
}

bool DeleteFile(FileRecord& file) {
  if (!CheckDrive(file.name) || !CheckDiskReady(file.name)) return ReturnFailure();
  return pc::dos::DeletePath(NameOf(file)).ok() ? ReturnSuccess() : ReturnFailure();
}

bool RenameFile(FileRecord& file, const uint8_t* new_name, uint16_t* refused_with) {
  if (refused_with != nullptr) *refused_with = 0;
  if (!CheckDrive(file.name) || !CheckDiskReady(file.name)) return ReturnFailure();
  const pc::dos::DosReply renamed = pc::dos::RenamePath(NameOf(file), View(new_name));
  if (renamed.ok()) return ReturnSuccess();
  if (refused_with != nullptr) *refused_with = renamed.ax;
  return ReturnFailure();
}

bool ReadFile(FileRecord& file, pc::FarPtr buffer, const uint32_t& count) {
  if (!CheckDrive(file.name) || !CheckDiskReady(file.name)) return ReturnFailure();
  uint32_t remaining = count;
  const uint16_t handle = file.handle;
  while (true) {
    buffer = Normalised(buffer);
    if (remaining == 0) return ReturnSuccess();
    const uint32_t chunk = std::min(remaining, kLargestChunk);
    remaining -= chunk;
    if (!ReadChunk(handle, buffer, chunk)) {
      ShowMessage(kReadError.data(), kPressToContinue.data(), kMessageRow);
      return ReturnFailure();
    }
    buffer = pc::Advance(buffer, chunk);
    StoreCurrentPosition(file);
  }
}

bool WriteFile(FileRecord& file, pc::FarPtr buffer, const uint32_t& count) {
  if (!CheckDrive(file.name) || !CheckFreeSpace(file.name, count)) return ReturnFailure();
  uint32_t remaining = count;
  const uint16_t handle = file.handle;
  while (true) {
    buffer = Normalised(buffer);
    if (remaining == 0) return ReturnSuccess();
    const uint32_t chunk = std::min(remaining, kLargestChunk);
    remaining -= chunk;
    const pc::dos::DosReply written = WriteChunk(handle, buffer, chunk);
    // A short write means a full disk: the rest of the data is not on it, so it fails as an
    // error does. Counted as written, it would leave a cut file that its caller takes as whole
    // (a saved matchday record of 0 bytes).
    const bool short_write = written.ok() && written.ax < chunk;
    if (short_write) pc::dos::PrintString(kShortWrite.span());
    if (!written.ok() || short_write) {
      ShowMessage(kWriteError.data(), kPressToContinue.data(), kMessageRow);
      return ReturnFailure();
    }
    buffer = pc::Advance(buffer, chunk);
    StoreCurrentPosition(file);
  }
}

bool GetFileSize(FileRecord& file, uint32_t& size) {
  if (file.handle == 0) return ReturnFailure();  // DOS would measure the console as empty
  const pc::dos::SeekReply here = pc::dos::SeekHandle(file.handle, pc::dos::kFromCurrent, 0);
  if (!here.ok()) return ReturnFailure();
  const pc::dos::SeekReply end = pc::dos::SeekHandle(file.handle, pc::dos::kFromEnd, 0);
  if (!end.ok()) return ReturnFailure();
  size = end.position;
  // Left at the end, the file would read as empty and leave a buffer's old contents in place
  // of its own: a size without the position back is no success.
  const pc::dos::SeekReply back =
      pc::dos::SeekHandle(file.handle, pc::dos::kFromStart, static_cast<int32_t>(here.position));
  return back.ok() ? ReturnSuccess() : ReturnFailure();
}

bool AskRetryDeniedAccess() { return Ask(kAccessDenied.data(), kRetry.data(), kMessageRow); }

void TellCreationFailed() { ShowWithDefaultSecondLine(kCreateFailed.data(), kMessageRow); }

void SetOpenAccessMode(uint8_t mode) { open_access_mode = mode; }

void ResetFileOperations() {
  not_found_prompt = kPromptNotArmed;
  open_access_mode = kDefaultAccessMode;
  operation_drive = 0;
  message.fill(0);
}

}  // namespace dos
