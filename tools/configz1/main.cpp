// configz1: writes the installation's table of directories, CONFIGZ.1 and its backup CONFIGZ.1BK,
// into a folder, or lists the entries of the table there.
//   configz1 DIR [ENTRY0 ENTRY1 ...] [--entry N=PATH ...]   the default table unless entries given
//   configz1 DIR --list
// Exit status: 0 done, 1 a refused text or a file error, 2 bad usage.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/formats/configuration_table.h"
#include "comb1x2/installation/installation_table.h"
#include "pc/text/cp850.h"

namespace {

namespace fs = std::filesystem;

// The last paragraph of kHelp states these same values, so the two change together.
constexpr int kExitDone = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

// Each backslash of a DOS path is doubled in the source and printed once.
constexpr const char* kHelp =
    "Uso: configz1 CARPETA [ENTRADA0 ENTRADA1 ...] [--entry N=RUTA ...]\n"
    "     configz1 CARPETA --list\n"
    "     configz1 --help | --version\n"
    "\n"
    "Escribe en CARPETA la tabla de directorios de la instalación, CONFIGZ.1, y su copia\n"
    "CONFIGZ.1BK. Sin entradas escribe la tabla de una instalación del programa: las entradas\n"
    "0 a 5 son C:\\ESCRUTIN\\ y la 6 C:\\ESCRUTIN\\DOS\\. Con entradas, la tabla tiene esas, en\n"
    "orden (la primera es la entrada 0). --entry N=RUTA pone la entrada N (se puede repetir).\n"
    "Cada entrada es una ruta de DOS de 79 caracteres como mucho, escribible en la página de\n"
    "códigos 850, que acaba en \\ cuando es un directorio. La entrada 6 es el directorio del\n"
    "programa ZDOS.MAR que Alt+D abre en las preguntas; en la instalación del programa es\n"
    "C:\\ESCRUTIN\\DOS\\. Los dos ficheros se escriben al lado y se renombran juntos: los\n"
    "anteriores quedan hasta el final.\n"
    "\n"
    "--list muestra las entradas de CONFIGZ.1 de CARPETA, una por línea.\n"
    "\n"
    "Estado de salida: 0 hecho; 1 una entrada rechazada, una tabla no válida o un error de\n"
    "fichero; 2 uso incorrecto.\n";

// Where an --entry may point: far more than any table holds, so the table's own limit speaks.
constexpr size_t kHighestEntry = 999;

// Hands the status back unchanged so that a caller can report and leave in one return statement.
// The short usage line follows only a usage error; a refused text or file error prints its reason
// alone.
int Complain(int status, const std::string& what) {
  std::fprintf(stderr, "configz1: %s\n", what.c_str());
  if (status == kExitUsage)
    std::fputs(
        "Uso: configz1 CARPETA [ENTRADA0 ...] [--entry N=RUTA] | --list   (configz1 --help)\n",
        stderr);
  return status;
}

struct EntrySetting {
  size_t entry = 0;
  std::string path;
};

// "N=RUTA"; nothing when N is not an entry number.
std::optional<EntrySetting> ParseEntrySetting(const std::string& text) {
  // The first '=' divides number and path, so a path may hold another: "6=C:\A=B" sets entry 6 to
  // C:\A=B.
  const size_t equals = text.find('=');
  // The position of '=' is also the count of digits, so 1 to 3 are let through and the sum below
  // cannot overflow; "1000=C:\" has it at 4 and is turned down.
  if (equals == 0 || equals == std::string::npos || equals > 3) return std::nullopt;
  EntrySetting setting;
  for (size_t i = 0; i < equals; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // Leading zeros do no harm: "012" goes 0, 1, 12.
    setting.entry = setting.entry * 10 + static_cast<size_t>(text[i] - '0');
  }
  // Three digits cannot pass 999, so raising kHighestEntry also means raising the digit limit
  // above.
  if (setting.entry > kHighestEntry) return std::nullopt;
  // The path is taken as typed, even when empty; it is judged later, when the table is encoded.
  setting.path = text.substr(equals + 1);
  return setting;
}

// The two kinds are kept apart because the settings are applied after all the entries, wherever
// they stood on the command line.
struct WriteRequest {
  std::vector<std::string> entries;  // given in order
  std::vector<EntrySetting> settings;
};

// The words after the folder; false after the message.
bool ReadWriteRequest(const std::vector<std::string>& words, WriteRequest& request, int& status) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    std::optional<std::string> value;
    if (word == "--entry") {
      // The comma expression stores the status and then yields false; status is written only on
      // failure.
      if (i + 1 == words.size()) return (status = Complain(kExitUsage, "--entry sin valor")), false;
      // Takes the next word whatever it is and steps over it: in "--entry --list" the value is
      // "--list", which then fails for want of '='.
      value = words[++i];
    } else if (word.starts_with("--entry=")) {
      // 8 is the length of "--entry=".
      value = word.substr(8);
    } else if (word == "--list") {
      // A lone --list is recognised in main, so here it stands among other words.
      return (status = Complain(kExitUsage, "--list no lleva entradas")), false;
    } else if (word.starts_with("--")) {
      return (status = Complain(kExitUsage, "opción desconocida: " + word)), false;
    } else {
      // Position gives the entry number, so the order of these words must be kept.
      request.entries.push_back(word);
      continue;
    }
    // Only the two --entry branches get this far, and both have set value.
    const std::optional<EntrySetting> setting = ParseEntrySetting(*value);
    if (!setting)
      return (status = Complain(kExitUsage, "--entry espera N=RUTA, con N de 0 a " +
                                                std::to_string(kHighestEntry) + ": " + *value)),
             false;
    request.settings.push_back(*setting);
  }
  return true;
}

// The entries given, else the default ones; then each --entry, the table grown with the
// installation folder where it names an entry past its end.
std::vector<std::string> EntriesOf(const WriteRequest& request) {
  std::vector<std::string> entries =
      request.entries.empty() ? comb1x2::DefaultConfigEntries() : request.entries;
  for (const EntrySetting& setting : request.settings) {
    if (setting.entry >= entries.size()) entries.resize(setting.entry + 1, "C:\\ESCRUTIN\\");
    // Settings run in the order given, so the last one for an entry wins.
    entries[setting.entry] = setting.path;
  }
  return entries;
}

// The || stops at the first failure: a table that cannot be encoded is never passed on for
// writing, and reason comes from the step that failed.
int Write(const fs::path& folder, const WriteRequest& request) {
  std::vector<uint8_t> table;
  std::string reason;
  if (!comb1x2::EncodeConfigTable(EntriesOf(request), table, reason) ||
      !comb1x2::WriteConfigTable(folder, table, reason))
    return Complain(kExitRefused, reason);
  return kExitDone;
}

int List(const fs::path& folder) {
  std::vector<uint8_t> table;
  std::string reason;
  // Only kSound goes on past the switch; the other two results return with a message.
  switch (comb1x2::ReadConfigTable(folder, table, reason)) {
    case comb1x2::TableFound::kMissing:
      return Complain(kExitRefused, "no hay " + std::string(comb1x2::kConfigTableName) + " en «" +
                                        folder.string() + "»");
    case comb1x2::TableFound::kRefused: return Complain(kExitRefused, reason);
    case comb1x2::TableFound::kSound: break;
  }
  // Dereferenced without a test, here and for each entry below, which relies on the table having
  // just been found sound.
  const uint16_t count = *app::CheckedEntryCount(table);
  for (uint16_t entry = 0; entry < count; ++entry) {
    const std::string_view text = *app::ConfigEntryText(table, entry);
    // The table's text is in code page 850, so it is converted to UTF-8 before printing.
    std::printf("%s\n", pc::cp850::ToUtf8(text).c_str());
  }
  return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  // An argc of 0 gives an empty list instead of stepping past the end of argv.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    std::fputs(kHelp, stdout);
    return kExitDone;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    std::fputs("configz1 1.0\n", stdout);
    return kExitDone;
  }
  if (arguments.empty()) return Complain(kExitUsage, "falta la carpeta");
  const fs::path folder = arguments[0];
  // The empty test comes first because front() needs a character; an empty folder name goes on to
  // be reported as not existing.
  if (!folder.empty() && folder.string().front() == '-')
    return Complain(kExitUsage, "opción desconocida: " + folder.string());
  const std::vector<std::string> words(arguments.begin() + 1, arguments.end());
  WriteRequest request;
  int status = kExitDone;
  // Settled before the words are parsed, since ReadWriteRequest refuses --list.
  const bool listing = words.size() == 1 && words[0] == "--list";
  if (!listing && !ReadWriteRequest(words, request, status)) return status;
  // With an error code these calls do not throw; a failed query returns false and ends in one of
  // the two messages. The folder must already exist, for listing as for writing.
  std::error_code error;
  if (!fs::exists(folder, error))
    return Complain(kExitRefused, "no existe la carpeta «" + folder.string() + "»");
  if (!fs::is_directory(folder, error))
    return Complain(kExitRefused, "«" + folder.string() + "» no es una carpeta");
  return listing ? List(folder) : Write(folder, request);
}
