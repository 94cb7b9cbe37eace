// comb1x2 matchday: writes the folder's JORNADA.1X2 (matchday, season, club names, the signs of
// the winning column), or shows what it holds.
#include <algorithm>
#include <ostream>

#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/host_files.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/text/club_list.h"
#include "comb1x2/text/dos_text.h"
#include "comb1x2/text/matchday_text.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRecordName = "JORNADA.1X2";
constexpr size_t kClubFileLimit = 64 * 1024;
constexpr unsigned kLastMatchday = 99;  // the match panel shows it in two cells
constexpr unsigned kLastSeason = 9998;  // the panel shows four digits, then the next year's two

// The fields the command line gives; every one is checked before anything is read or written.
struct Changes {
  std::optional<uint16_t> matchday;
  std::optional<uint16_t> season;
  std::optional<std::array<uint8_t, app::kClubNamesBytes>> clubs;
  std::optional<std::array<uint8_t, 16>> winning;
  bool fresh = false;
  bool Any() const { return fresh || matchday || season || clubs || winning; }
};

std::optional<unsigned> Number(const std::string& text, unsigned first, unsigned last) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < first || value > last) return std::nullopt;
  return value;
}

// Bad values are usage errors (status 2); a club list that cannot be read or is refused, a refusal.
int ReadChanges(const SplitArguments& split, const ToolStreams& io, Changes& changes) {
  const auto value = [&](const char* option) -> const std::optional<std::string>* {
    const auto found = split.options.find(option);
    return found == split.options.end() ? nullptr : &found->second;
  };
  changes.fresh = split.options.contains("--new");
  if (const auto* text = value("--jornada")) {
    const auto n = Number(**text, 0, kLastMatchday);
    if (!n) return UsageError(io, "matchday", "--jornada va de 0 a 99: " + **text);
    changes.matchday = static_cast<uint16_t>(*n);
  }
  if (const auto* text = value("--temporada")) {
    const auto year = Number(**text, app::kNoSeason, kLastSeason);
    if (!year)
      return UsageError(io, "matchday",
                        "--temporada es el primer año, de 1901 a 9998 (1900: ninguna): " + **text);
    changes.season = static_cast<uint16_t>(*year);
  }
  if (const auto* text = value("--signs")) {
    changes.winning = ParseWinningSigns(**text);
    if (!changes.winning)
      return UsageError(io, "matchday", "--signs lleva 15 signos 1, X, 2 o '-': " + **text);
  }
  if (const auto* name = value("--clubs")) {
    std::string text, reason;
    if (!ReadTextInput(**name, io.in, kClubFileLimit, text, reason)) return Refused(io, reason);
    const ClubList list = ParseClubList(text);
    if (!list.refusal.empty())
      return Refused(io, (**name == "-" ? "equipos" : **name) + ": " + list.refusal);
    changes.clubs = list.names;
  }
  return kExitDone;
}

// The folder's record; `present` false when it has none. A record shorter than 620 bytes is
// refused: the program would start from the defaults, and so must the organiser, with --new.
bool ReadRecord(const fs::path& file, app::MatchdayRecord& record, bool& present,
                std::string& reason) {
  std::error_code error;
  present = fs::exists(fs::symlink_status(file, error)) && !error;
  if (!present) return true;
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  if (!ReadFilePrefix(file, app::kMatchdayRecordBytes, bytes, size, reason)) return false;
  if (size < app::kMatchdayRecordBytes) {
    reason = file.filename().string() + " tiene " + std::to_string(size) +
             " bytes y no 620: el programa no lo lee (--new empieza uno nuevo)";
    return false;
  }
  record = app::DecodeMatchday(
      std::span<const uint8_t, app::kMatchdayRecordBytes>(bytes.data(), bytes.size()));
  return true;
}

void Apply(const Changes& changes, app::MatchdayRecord& record) {
  if (changes.matchday) record.matchday = *changes.matchday;
  if (changes.season) record.season = *changes.season;
  if (changes.clubs) record.club_names = *changes.clubs;
  // The spare byte after the 15 signs stays as it was.
  if (changes.winning)
    std::copy_n(changes.winning->begin(), screen::kMatches, record.winning.begin());
}

}  // namespace

int RunMatchday(const Arguments& arguments, const ToolStreams& io) {
  const SplitArguments split =
      Split(arguments, {"--jornada", "--temporada", "--clubs", "--signs"}, {"--new", "--json"});
  if (split.help) return ShowUsage(io, "matchday");
  if (!split.error.empty()) return UsageError(io, "matchday", split.error);
  if (split.words.size() != 1) return UsageError(io, "matchday", "indique un directorio");
  Changes changes;
  if (const int status = ReadChanges(split, io, changes); status != kExitDone) return status;
  const fs::path folder = split.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;

  // The record is read under the lock it is written under: another matchday's change cannot
  // fall between the read and the write and be lost.
  std::string reason;
  FolderLock lock;
  if (!changes.Any())
    lock = LockFolderForReading(folder);
  else if (!LockFolderForWriting(folder, lock, reason))
    return Refused(io, reason);
  const fs::path file = FindFile(folder, kRecordName);
  app::MatchdayRecord record;
  bool present = false;
  if (!changes.fresh && !ReadRecord(file, record, present, reason)) return Refused(io, reason);
  if (!changes.Any()) {
    if (!present)
      return Refused(io, "no hay " + std::string(kRecordName) + " en " + folder.string());
    io.out << (split.options.contains("--json") ? MatchdayJson(record) + "\n"
                                                : MatchdayText(record));
    return kExitDone;
  }
  Apply(changes, record);
  const auto bytes = app::EncodeMatchday(record);
  if (!WriteFilesBeside(lock, folder, {{file.filename().string(), bytes}}, reason))
    return Refused(io, reason);
  return kExitDone;
}

}  // namespace comb1x2
