#pragma once
// The program's only way to touch files: the DOS handle functions wrapped in operations that
// first make sure the drive exists and its diskette answers, talk to the user when something goes
// wrong, offer a retry where one can help, and report in ResultStatus (0 success, 1 failure,
// including a no to a retry question); each returns true for 0.
#include <cstdint>

#include "pc/memory.h"

namespace dos {

inline constexpr size_t kFileNameCapacity = 81;  // 80 characters and the terminator

// One per file the program names, owned by the code that uses the file.
struct FileRecord {
  uint32_t position = 0;  // after the last open, create, read chunk or write chunk
  uint16_t handle = 0;    // 0: not open
  uint8_t name[kFileNameCapacity] = {};
};

// Puts the path in the record's name, cut at 80 characters and always terminated.
void SetFileName(FileRecord& file, const uint8_t* path);

// True when the file opens for reading and writing (a read-only file counts as absent).
bool FileExists(const uint8_t* path);
// The next OpenFile, and that one only, asks to retry when a file on A: or B: is not found.
void ArmNotFoundPrompt();
bool OpenFile(FileRecord& file);
// Creates or truncates the file.
bool CreateFile(FileRecord& file);
// Harmless on a record that is not open. The handle is given back even when the close fails.
bool CloseFile(FileRecord& file);
bool DeleteFile(FileRecord& file);
// Reading past the end succeeds and leaves the rest of the buffer as it was.
bool ReadFile(FileRecord& file, pc::FarPtr buffer, const uint32_t& count);
bool WriteFile(FileRecord& file, pc::FarPtr buffer, const uint32_t& count);
// The size of an open file; its position is left where it was, and false when it cannot be put
// back. No checks, no messages.
bool GetFileSize(FileRecord& file, uint32_t& size);
// The checks of DeleteFile, then DOS rename, which replaces a file of the new name in one step,
// so a new file can take an old one's place once it is complete. The record keeps its name (it
// is the caller's, and may be used again to write the next new file). No message of its own.
// Where DOS refuses the rename, `refused_with` (if given) receives its error code; it is 0 when
// a check before the call failed.
bool RenameFile(FileRecord& file, const uint8_t* new_name, uint16_t* refused_with = nullptr);

// The question a create asks when DOS denies it access, " ERROR :  Acceso a fichero denegado"
// with "¿ Reintentar ?" (row offset 6), for a caller whose own step DOS refuses in the same way:
// true for yes.
bool AskRetryDeniedAccess();
// The message of a create that failed otherwise, " ERROR : Fallo en la creación de fichero "
// with "Pulse una tecla" (row offset 6), for such a caller; it returns after the key.
void TellCreationFailed();

// The access code every open passes to DOS: 2 (read/write) unless set.
void SetOpenAccessMode(uint8_t mode);

void ResetFileOperations();

}  // namespace dos
