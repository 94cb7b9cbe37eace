/*
 * Finds, opens and reads host files, turning failures into one-line Spanish reasons. Opening
 * records the size and a descriptor in OpenedFile, and reading then asks for an exact number of
 * bytes from that descriptor. The search that ignores case runs only when the exact name is
 * missing.
 */
#include "comb1x2/combination/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace comb1x2 {
namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // The size test comes first because std::equal is given no end for the second string.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // toupper is undefined for negative values other than EOF, so bytes above 127 go
           // through unsigned char.
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

fs::path FindFile(const fs::path& folder, const std::string& name) {
  const fs::path exact = folder / name;
  // An error other than ENOENT returns the exact path, so that the caller's own open reports the
  // real cause.
  if (::access(exact.c_str(), F_OK) == 0 || errno != ENOENT) return exact;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (SameIgnoringCase(entry.path().filename().string(), name)) return entry.path();
  return exact;
}

bool OpenInFolder(const fs::path& folder, const std::string& name, OpenedFile& opened,
                  std::string& reason) {
  const fs::path exact = folder / name;
  if (OpenForReading(exact, opened, reason)) return true;
  // Only a missing name is worth a search; a permission error, for instance, is final. When the
  // search returns the exact path again it found nothing, and the first open's reason stands.
  if (opened.error != ENOENT) return false;
  const fs::path found = FindFile(folder, name);
  return found != exact && OpenForReading(found, opened, reason);
}

std::string SystemErrorText(int error) {
  switch (error) {
    case ENOENT: return "no existe";
    case EACCES:
    case EPERM: return "permiso denegado";
    case EISDIR: return "es un directorio";
    case ENOTDIR: return "no es un directorio";
    case ENOSPC: return "no queda espacio en el disco";
    case EROFS: return "el disco es de solo lectura";
    case EIO: return "error de entrada/salida";
    default: return std::string("error del sistema (") + std::strerror(error) + ")";
  }
}

bool OpenForReading(const fs::path& file, OpenedFile& opened, std::string& reason) {
  // Without blocking: a FIFO or a device at the name would otherwise hold the open until someone
  // writes to it. What is not a regular file is refused below; a regular file reads as ever.
  opened.descriptor.Reset(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!opened.descriptor.valid() || ::fstat(opened.descriptor.get(), &status) != 0) {
    // Saved for OpenInFolder, which tells a missing file from other failures by it.
    opened.error = errno;
    reason = "no se puede leer " + file.filename().string() + ": " + SystemErrorText(errno);
    Close(opened);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    reason = "no se puede leer " + file.filename().string() + ": no es un fichero";
    Close(opened);
    return false;
  }
  opened.size = static_cast<uint64_t>(status.st_size);
  return true;
}

bool ReadExactly(const OpenedFile& opened, std::span<uint8_t> buffer, std::string& reason) {
  size_t done = 0;
  while (done < buffer.size()) {
    // One read may return fewer bytes than asked: of 100 wanted, a first read of 60 leaves the
    // next one asking for 40 at offset 60. A return of 0 before the buffer is full means the file
    // ended early.
    const ssize_t n = ::read(opened.descriptor.get(), buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = n == 0 ? "el fichero se ha acortado mientras se leía" : SystemErrorText(errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void Close(OpenedFile& opened) { opened.descriptor.Reset(); }

bool ReadFilePrefix(const fs::path& file, uint64_t limit, std::vector<uint8_t>& bytes,
                    uint64_t& size, std::string& reason) {
  OpenedFile opened;
  if (!OpenForReading(file, opened, reason)) return false;
  size = opened.size;
  // With a limit of 64, a file of 100 bytes gives 64 bytes here while size still says 100.
  bytes.assign(std::min(size, limit), 0);
  const bool read = ReadExactly(opened, bytes, reason);
  Close(opened);
  if (!read) reason = "no se puede leer " + file.filename().string() + ": " + reason;
  return read;
}

}  // namespace comb1x2
