// comb1x2 matchday: writes the folder's JORNADA.1X2 (matchday, season, club names, the signs of
// the winning column), or shows what it holds.
#include <algorithm>
#include <ostream>

#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/host_files.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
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

std::string CheckMatchday(const std::string& value) {
  return Number(value, 0, kLastMatchday) ? "" : "--jornada va de 0 a 99: " + value;
}

std::string CheckSeason(const std::string& value) {
  return Number(value, app::kNoSeason, kLastSeason)
             ? ""
             : "--temporada es el primer año, de 1901 a 9998 (1900: ninguna): " + value;
}

std::string CheckSigns(const std::string& value) {
  return ParseWinningSigns(value) ? "" : "--signs lleva 15 signos 1, X, 2 o '-': " + value;
}

// The values were checked with the line; a club list that cannot be read or is refused is a
// refusal (status 1).
int ReadChanges(const CommandLine& line, const ToolStreams& io, Changes& changes) {
  changes.fresh = line.Has("--new");
  if (line.Has("--jornada"))
    changes.matchday = static_cast<uint16_t>(*Number(line.Value("--jornada"), 0, kLastMatchday));
  if (line.Has("--temporada"))
    changes.season =
        static_cast<uint16_t>(*Number(line.Value("--temporada"), app::kNoSeason, kLastSeason));
  if (line.Has("--signs")) changes.winning = ParseWinningSigns(line.Value("--signs"));
  if (line.Has("--clubs")) {
    const std::string& name = line.Value("--clubs");
    std::string text, reason;
    if (!ReadTextInput(name, io.in, kClubFileLimit, text, reason)) return Refused(io, reason);
    const ClubList list = ParseClubList(text);
    if (!list.refusal.empty())
      return Refused(io, (name == "-" ? "equipos" : name) + ": " + list.refusal);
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

int RunMatchday(const CommandLine& line, const ToolStreams& io) {
  Changes changes;
  if (const int status = ReadChanges(line, io, changes); status != kExitDone) return status;
  const fs::path folder = line.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;

  // The record is read under the lock it is written under: another matchday's change cannot
  // fall between the read and the write and be lost.
  std::string reason;
  FolderLock lock;
  if (!changes.Any())
    lock = LockFolderForReading(folder, io.err);
  else if (!LockFolderForWriting(folder, lock, reason))
    return Refused(io, reason);
  const fs::path file = FindFile(folder, kRecordName);
  app::MatchdayRecord record;
  bool present = false;
  if (!changes.fresh && !ReadRecord(file, record, present, reason)) return Refused(io, reason);
  if (!changes.Any()) {
    if (!present)
      return Refused(io, "no hay " + std::string(kRecordName) + " en " + folder.string());
    io.out << (line.Has("--json") ? MatchdayJson(record) + "\n" : MatchdayText(record));
    return kExitDone;
  }
  Apply(changes, record);
  const auto bytes = app::EncodeMatchday(record);
  if (!WriteFilesBeside(lock, folder, {{file.filename().string(), bytes}}, reason))
    return Refused(io, reason);
  if (changes.clubs)
    for (const CutClubName& cut : CutClubNames(record))
      io.err << "comb1x2: aviso: el programa muestra «" << cut.shown << "» de «" << cut.name
             << "» (" << kClubNameShown << " caracteres)\n";
  if (line.Has("--json")) io.out << MatchdayJson(record) << "\n";
  return kExitDone;
}

constexpr OptionRow kMatchdayOptions[] = {
    {.name = "--jornada",
     .value = "N",
     .check = CheckMatchday,
     .help = "el número de la jornada, de 0 a 99"},
    {.name = "--temporada",
     .value = "AÑO",
     .check = CheckSeason,
     .help = "el primer año de la temporada (1995 para la 1995/96); 1900: ninguna"},
    {.name = "--clubs",
     .value = "FICHERO|-",
     .help = "los equipos en UTF-8: 15 líneas \"casa / fuera\" o 30 líneas de un\n"
             "nombre ('#' comentarios); cada nombre de 20 caracteres como mucho"},
    {.name = "--signs",
     .value = "SIGNOS",
     .check = CheckSigns,
     .help = "la columna ganadora guardada: 15 signos 1, X, 2 o '-' (sin signo)"},
    {.name = "--new"},
    {.name = "--json"},
};

}  // namespace

extern const CommandForm kMatchdayCommand = {
    .name = "matchday",
    .run = RunMatchday,
    .words = "DIR",
    .word_count = {1, 1, "indique un directorio"},
    .options = kMatchdayOptions,
    .summary = "escribe JORNADA.1X2, o lo muestra",
    .about =
        "Escribe DIR/JORNADA.1X2, la jornada que el programa muestra al empezar. Si DIR ya tiene\n"
        "una, solo cambia lo que se indica; --new empieza de cero (jornada 0, sin temporada, sin\n"
        "equipos ni signos).\n",
    .closing =
        "Sin opciones escribe lo que tiene JORNADA.1X2 (con --json, un objeto; tras escribirlo,\n"
        "también). El programa muestra los 11 primeros caracteres de cada nombre: de uno más\n"
        "largo se avisa de lo que se verá (con --json, en \"cut\").\n",
};

}  // namespace comb1x2
