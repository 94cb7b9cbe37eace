// Writes the demo data of a syndicate's diskette:
//   make_demo_files columns N     a combination of N columns as text, for `comb1x2 build`
//   make_demo_files matchday FILE the matchday record, with invented clubs
//   make_demo_files personal FILE the personal screen: a title picture and a status-line text
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pc/text/text.h"

namespace {

constexpr size_t kMatchdayBytes = 620;
constexpr size_t kClubField = 20;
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

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

void PutWord(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A club name in CP850, cut to its 20-byte field.
void PutClub(std::vector<uint8_t>& b, size_t at, std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size() && n < kClubField;) {
    const pc::utf8::Decoded d = pc::utf8::Decode(utf8.substr(i));
    if (d.length == 0) break;
    const int byte = pc::cp850::ByteOf(d.code_point);
    b[at + n++] = static_cast<uint8_t>(byte < 0 ? '?' : byte);
    i += d.length;
  }
}

std::vector<uint8_t> Matchday() {
  std::vector<uint8_t> b(kMatchdayBytes, 0);
  PutWord(b, 0, kMatchday);
  PutWord(b, 2, kSeason);
  for (size_t m = 0; m < 15; ++m) {
    PutClub(b, 4 + m * 2 * kClubField, kClubs[2 * m]);
    PutClub(b, 4 + m * 2 * kClubField + kClubField, kClubs[2 * m + 1]);
  }
  return b;
}

// The personal screen: 25 rows of 80 cells, then the 80-byte status-line text.
std::vector<uint8_t> Personal() {
  std::vector<uint8_t> b(4080, 0);
  auto cell = [&](int col, int row, uint8_t ch, uint8_t attr) {
    b[static_cast<size_t>(row * 160 + col * 2)] = ch;
    b[static_cast<size_t>(row * 160 + col * 2 + 1)] = attr;
  };
  auto text = [&](int col, int row, std::span<const uint8_t> t, uint8_t attr) {
    for (size_t i = 0; i < t.size(); ++i) cell(col + static_cast<int>(i), row, t[i], attr);
  };
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) cell(c, r, ' ', 0x1F);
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
  std::memcpy(b.data() + 4000, status.data(), status.size());
  return b;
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
