// Writes the demo data of a syndicate's diskette:
//   make_demo_files columns N     a combination of N columns as text, for `comb1x2 build`
//   make_demo_files matchday FILE the matchday record, with invented clubs
//   make_demo_files personal FILE the personal screen: a title picture and a status-line text
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/formats/matchday_format.h"
#include "app/formats/personal_screen_file.h"
#include "pc/text/text.h"

namespace {

constexpr uint16_t kMatchday = 23;
constexpr uint16_t kSeason = 1996;

// Thirty clubs of no league that exists: the towns are made up, or the names are.
constexpr auto kClubs = std::to_array<std::string_view>({
    "C.D. Villarrubia", "Atlético Peñascal",  "U.D. Montealegre",   "Real Sotoverde",
    "S.D. Riofrío",     "C.F. Lomas Altas",   "Deportivo Ojén",     "Racing Valdemar",
    "C.D. Torrealba",   "Unión Peñarroya",    "Sporting Brañuelas", "C.F. Navalcruz",
    "Club Arenales",    "Real Campoalto",     "U.D. Fuenteclara",   "Atlético Robledal",
    "C.D. Almenar",     "S.D. Tierra Baja",   "Juventud Cieza",     "C.F. Pinarejo",
    "Olímpico Solana",  "C.D. Castrillo",     "Recreativo Barral",  "U.D. Vegamar",
    "Deportiva Umbría", "C.F. Monteluz",      "Real Ribalta",       "C.D. Aldeanueva",
    "Estrella Orbaneja","S.D. Puertollano B",
});

template <size_t N>
bool WriteFile(const char* path, const std::array<uint8_t, N>& bytes) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// A club name in CP850, cut to its field.
void PutClub(std::span<uint8_t> field, std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size() && n < field.size();) {
    const pc::utf8::Decoded d = pc::utf8::Decode(utf8.substr(i));
    if (d.length == 0) break;
    const int byte = pc::cp850::ByteOf(d.code_point);
    field[n++] = static_cast<uint8_t>(byte < 0 ? '?' : byte);
    i += d.length;
  }
}

std::array<uint8_t, app::kMatchdayRecordBytes> Matchday() {
  app::MatchdayRecord record;
  record.matchday = kMatchday;
  record.season = kSeason;
  for (size_t club = 0; club < kClubs.size(); ++club)
    PutClub(std::span(record.club_names).subspan(club * app::kClubNameBytes, app::kClubNameBytes),
            kClubs[club]);
  return app::EncodeMatchday(record);
}

// The personal screen: a framed title picture, then the status-line text.
std::array<uint8_t, app::kPersonalFileBytes> Personal() {
  app::PersonalScreenFile file;
  auto cell = [&](int col, int row, uint8_t ch, uint8_t attr) {
    const auto at = static_cast<size_t>(row) * app::kPictureColumns * 2 + static_cast<size_t>(col) * 2;
    file.picture[at] = ch;
    file.picture[at + 1] = attr;
  };
  auto text = [&](int col, int row, std::span<const uint8_t> t, uint8_t attr) {
    for (size_t i = 0; i < t.size(); ++i) cell(col + static_cast<int>(i), row, t[i], attr);
  };
  for (int r = 0; r < static_cast<int>(app::kPictureRows); ++r)
    for (int c = 0; c < static_cast<int>(app::kPictureColumns); ++c) cell(c, r, ' ', 0x1F);
  for (int c = 10; c < 68; ++c) {
    cell(c, 4, 0xCD, 0x1E);
    cell(c, 16, 0xCD, 0x1E);
  }
  for (int r = 5; r < 16; ++r) {
    cell(9, r, 0xBA, 0x1E);
    cell(68, r, 0xBA, 0x1E);
  }
  cell(9, 4, 0xC9, 0x1E);
  cell(68, 4, 0xBB, 0x1E);
  cell(9, 16, 0xC8, 0x1E);
  cell(68, 16, 0xBC, 0x1E);
  text(24, 7, "PEÑA QUINIELÍSTICA «EL GOL»"_cp850.span(), 0x1E);
  text(22, 9, "Temporada 1996/97  ·  Jornada 23"_cp850.span(), 0x1B);
  text(16, 12, "Su participación: columnas de la combinación"_cp850.span(), 0x1F);
  text(16, 13, "jugada por la peña esta jornada. ¡Suerte!"_cp850.span(), 0x1F);
  const auto status = " Peña «El Gol» - Jornada 23"_cp850;
  std::memcpy(file.status.data(), status.data(), status.size());
  return app::EncodePersonalScreen(file);
}

// Columns spread over all signs from a fixed seed, with one in a thousand excluded. Never the
// column of fifteen "1" (all-zero bytes), which a column file may hold only a few of.
void Columns(unsigned long count) {
  uint64_t state = 0x1996199719981999ull;
  char line[18];
  for (unsigned long i = 0; i < count; ++i) {
    int start = 0;
    if (i % 1000 == 999) line[start++] = '-';
    bool all_ones = true;
    for (int m = 0; m < 15; ++m) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      const int sign = static_cast<int>((state >> 33) % 3);
      line[start + m] = "1X2"[sign];
      all_ones = all_ones && sign == 0;
    }
    if (all_ones) line[start + 14] = 'X';
    line[start + 15] = '\n';
    std::fwrite(line, 1, static_cast<size_t>(start + 16), stdout);
  }
}

int Usage() {
  std::fputs("uso: make_demo_files columns N | matchday FICHERO | personal FICHERO\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string what = argv[1];
  if (what == "columns") {
    Columns(std::strtoul(argv[2], nullptr, 10));
    return 0;
  }
  if (what == "matchday") return WriteFile(argv[2], Matchday()) ? 0 : 1;
  if (what == "personal") return WriteFile(argv[2], Personal()) ? 0 : 1;
  return Usage();
}
