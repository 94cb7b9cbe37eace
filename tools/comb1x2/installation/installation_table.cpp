/*
 * Turns a list of directory texts into the bytes of a configuration table, puts those bytes on
 * disk as two identical files, and reads one of them back. Encoding and writing are separate
 * steps: the encoder fills a byte vector, which the caller then hands on. Reading tells a missing
 * file apart from a refused one, so that a caller can fall back to the default entries only when
 * there is no table.
 */
#include "comb1x2/installation/installation_table.h"

#include <cerrno>

#include "app/formats/configuration_table.h"
#include "app/formats/configuration_table_writer.h"
#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/host_files.h"
#include "pc/text/cp850.h"

namespace comb1x2 {
namespace fs = std::filesystem;

std::vector<std::string> DefaultConfigEntries() {
  // kShellEntry is 6, so this makes indexes 0 to 5 and the push_back below lands exactly on index
  // 6.
  std::vector<std::string> entries(kShellEntry, "C:\\ESCRUTIN\\");
  entries.push_back("C:\\ESCRUTIN\\DOS\\");
  return entries;
}

bool EncodeConfigTable(const std::vector<std::string>& entries, std::vector<uint8_t>& table,
                       std::string& reason) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::optional<std::string> cp850 = pc::cp850::FromUtf8(entries[i]);
    const std::string which = "la entrada " + std::to_string(i) + " («" + entries[i] + "»)";
    if (!cp850 || cp850->find('\0') != std::string::npos) {
      reason = which + " tiene caracteres que la página de códigos 850 no tiene";
      return false;
    }
    if (cp850->size() > app::kLongestWrittenEntry) {
      reason = which + " tiene más de " + std::to_string(app::kLongestWrittenEntry) + " caracteres";
      return false;
    }
    texts.push_back(*cp850);
  }
  std::optional<std::vector<uint8_t>> bytes = app::ConfigTableBytes(texts);
  // ConfigTableBytes gives no cause when it fails. Each text has already passed its own checks, so
  // the message is chosen by whether the list is empty.
  if (!bytes) {
    reason = texts.empty() ? "la tabla necesita al menos una entrada"
                           : "demasiadas entradas para una tabla";
    return false;
  }
  // The output is assigned only here, so a failed call leaves the caller's table as it was.
  table = std::move(*bytes);
  return true;
}

bool WriteConfigTable(const fs::path& folder, std::span<const uint8_t> table, std::string& reason) {
  const std::vector<NewFile> pair = {
      {FindFile(folder, kConfigTableName).filename().string(), table},
      {FindFile(folder, kConfigBackupName).filename().string(), table}};
  return WriteFilesBeside(folder, pair, reason);
}

TableFound ReadConfigTable(const fs::path& folder, std::vector<uint8_t>& table,
                           std::string& reason) {
  const fs::path file = FindFile(folder, kConfigTableName);
  OpenedFile opened;
  if (!OpenForReading(file, opened, reason))
    return opened.error == ENOENT ? TableFound::kMissing : TableFound::kRefused;
  const std::string name = file.filename().string();
  // Checked before the buffer is sized, so that an oversized file never costs its own length in
  // memory.
  if (opened.size > kLongestConfigTableFile) {
    Close(opened);
    reason = name + " no es una tabla válida: pasa de 64 KiB";
    return TableFound::kRefused;
  }
  table.assign(opened.size, 0);
  const bool read = ReadExactly(opened, table, reason);
  Close(opened);
  if (!read) {
    reason = "no se puede leer " + name + ": " + reason;
    return TableFound::kRefused;
  }
  if (!app::CheckedEntryCount(table)) {
    reason = name + " no es una tabla válida: no suma bien o sus posiciones salen del fichero";
    return TableFound::kRefused;
  }
  return TableFound::kSound;
}

}  // namespace comb1x2
