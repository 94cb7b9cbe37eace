// configz1: writes the installation's table of directories, CONFIGZ.1 and its backup CONFIGZ.1BK,
// into a folder from a list of entry texts, or lists the entries of the table there.
//   configz1 DIR ENTRY0 ENTRY1 ...    entry 6 is the folder of the shell program ZDOS.MAR
//   configz1 DIR --list
// Exit status: 0 done, 1 a refused text or a file error, 2 bad usage.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/formats/configuration_table.h"
#include "app/formats/configuration_table_writer.h"
#include "pc/text/cp850.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitDone = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

constexpr const char* kTableName = "CONFIGZ.1";
constexpr const char* kBackupName = "CONFIGZ.1BK";

constexpr const char* kHelp =
    "Uso: configz1 CARPETA ENTRADA0 ENTRADA1 ...\n"
    "     configz1 CARPETA --list\n"
    "     configz1 --help | --version\n"
    "\n"
    "Escribe en CARPETA la tabla de directorios de la instalación, CONFIGZ.1, y su copia\n"
    "CONFIGZ.1BK, con las entradas dadas en orden (la primera es la entrada 0). Cada entrada es\n"
    "una ruta de DOS de 79 caracteres como mucho, escribible en la página de códigos 850, que\n"
    "acaba en \\ cuando es un directorio. La entrada 6 es el directorio del programa ZDOS.MAR\n"
    "que Alt+D abre en las preguntas; en la instalación del programa es C:\\ESCRUTIN\\DOS\\.\n"
    "Los ficheros se escriben al lado y se renombran: los anteriores quedan hasta el final.\n"
    "\n"
    "--list muestra las entradas de CONFIGZ.1 de CARPETA, una por línea.\n"
    "\n"
    "Estado de salida: 0 hecho; 1 una entrada rechazada, una tabla no válida o un error de\n"
    "fichero; 2 uso incorrecto.\n";

int Complain(int status, const std::string& what) {
  std::fprintf(stderr, "configz1: %s\n", what.c_str());
  if (status == kExitUsage)
    std::fputs("Uso: configz1 CARPETA ENTRADA0 ... | --list   (configz1 --help)\n", stderr);
  return status;
}

// The file of that name in the folder, whatever the letter case of an existing one: DOS finds
// host files whatever their case, and two spellings of one name would be two tables.
fs::path FileIn(const fs::path& folder, const std::string& name) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string found = it->path().filename().string();
    if (found.size() == name.size() &&
        std::equal(found.begin(), found.end(), name.begin(), [](unsigned char a, unsigned char b) {
          return std::toupper(a) == std::toupper(b);
        }))
      return it->path();
  }
  return folder / name;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Written beside the file, synced and renamed over it, so that a table is always whole.
std::optional<std::string> Replace(const fs::path& target, const std::vector<uint8_t>& bytes) {
  const fs::path beside = target.parent_path() / (target.filename().string() + ".nuevo");
  const int fd =
      ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return "no se puede escribir " + beside.string() + ": " + std::strerror(errno);
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!written || ::rename(beside.c_str(), target.c_str()) != 0) {
    const std::string why = std::strerror(written ? errno : error);
    ::unlink(beside.c_str());
    return "no se puede escribir " + target.string() + ": " + why;
  }
  return std::nullopt;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int Write(const fs::path& folder, const std::vector<std::string>& texts) {
  std::vector<std::string> entries;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::optional<std::string> cp850 = pc::cp850::FromUtf8(texts[i]);
    const std::string which = "la entrada " + std::to_string(i) + " («" + texts[i] + "»)";
    if (!cp850 || cp850->find('\0') != std::string::npos)
      return Complain(kExitRefused,
                      which + " tiene caracteres que la página de códigos 850 no tiene");
    if (cp850->size() > app::kLongestWrittenEntry)
      return Complain(kExitRefused, which + " tiene más de " +
                                        std::to_string(app::kLongestWrittenEntry) + " caracteres");
    entries.push_back(*cp850);
  }
  const std::optional<std::vector<uint8_t>> table = app::ConfigTableBytes(entries);
  if (!table) return Complain(kExitRefused, "demasiadas entradas para una tabla");
  for (const char* name : {kTableName, kBackupName}) {
    if (const auto error = Replace(FileIn(folder, name), *table))
      return Complain(kExitRefused, *error);
  }
  SyncFolder(folder);
  return kExitDone;
}

int List(const fs::path& folder) {
  const fs::path file = FileIn(folder, kTableName);
  std::ifstream in(file, std::ios::binary);
  if (!in) return Complain(kExitRefused, "no se puede leer " + file.string());
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const std::optional<uint16_t> count = app::CheckedEntryCount(bytes);
  if (!count) return Complain(kExitRefused, file.string() + " no es una tabla válida");
  for (uint16_t entry = 0; entry < *count; ++entry) {
    const std::string_view text = *app::ConfigEntryText(bytes, entry);
    std::printf("%s\n", pc::cp850::ToUtf8(text).c_str());
  }
  return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    std::fputs(kHelp, stdout);
    return kExitDone;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    std::fputs("configz1 1.0\n", stdout);
    return kExitDone;
  }
  if (arguments.size() < 2) return Complain(kExitUsage, "faltan la carpeta y las entradas");
  const fs::path folder = arguments[0];
  if (!folder.empty() && folder.string().front() == '-')
    return Complain(kExitUsage, "opción desconocida: " + folder.string());
  std::error_code error;
  if (!fs::exists(folder, error))
    return Complain(kExitRefused, "no existe la carpeta «" + folder.string() + "»");
  if (!fs::is_directory(folder, error))
    return Complain(kExitRefused, "«" + folder.string() + "» no es una carpeta");
  if (arguments[1] == "--list") {
    if (arguments.size() > 2) return Complain(kExitUsage, "--list no lleva entradas");
    return List(folder);
  }
  const std::vector<std::string> texts(arguments.begin() + 1, arguments.end());
  return Write(folder, texts);
}
