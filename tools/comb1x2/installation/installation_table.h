#pragma once
// The installation's table of directories on the host: CONFIGZ.1 and its backup CONFIGZ.1BK,
// the same bytes, beside the combination. The program's Alt+D looks up entry 6 for the folder of
// the shell program ZDOS.MAR.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace comb1x2 {

inline constexpr char kConfigTableName[] = "CONFIGZ.1";
inline constexpr char kConfigBackupName[] = "CONFIGZ.1BK";
// No table the installer writes comes near it; a bigger file is not read at all.
inline constexpr uint64_t kLongestConfigTableFile = 64 * 1024;
inline constexpr size_t kShellEntry = 6;

// The table of an installation laid out as the program expects: entries 0 to 5 the installation
// folder C:\ESCRUTIN\, entry 6 its folder DOS\ with ZDOS.MAR (UTF-8 texts).
std::vector<std::string> DefaultConfigEntries();

// The table of these UTF-8 entries, entry 0 first. False with the reason (the entry and why)
// when one cannot be written as the lookup reads it.
bool EncodeConfigTable(const std::vector<std::string>& entries, std::vector<uint8_t>& table,
                       std::string& reason);

// CONFIGZ.1 and CONFIGZ.1BK of the folder, in the letter case they have there: both written
// beside, synced and renamed in together under the folder's lock, so the two always agree. If
// a write fails the folder keeps its old pair.
bool WriteConfigTable(const std::filesystem::path& folder, std::span<const uint8_t> table,
                      std::string& reason);

enum class TableFound { kMissing, kSound, kRefused };
// The folder's CONFIGZ.1 (any letter case), when it is a regular file of at most 64 KiB whose
// table checks; kRefused with the reason otherwise. Never blocks on a FIFO or a device.
TableFound ReadConfigTable(const std::filesystem::path& folder, std::vector<uint8_t>& table,
                           std::string& reason);

}  // namespace comb1x2
