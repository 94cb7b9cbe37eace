// Writes the seed corpus of every fuzz target from the fixtures of the tests: sound files and the
// edges the tests pin, each in the input form of its target. Run once after a fixture or an input
// form changes: seed_corpus <fuzz/corpus folder>.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/formats/configuration_table.h"
#include "app/matchday_record.h"
#include "app/screens.h"
#include "comb1x2/combination/combination_builder.h"
#include "combination_input.h"
#include "support/combination_fixtures.h"
#include "support/program_scenario.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using screen::PackedColumn;

// Set once by main before the first seeding function runs. Seed builds its paths on it.
fs::path corpus_root;

// Writes one input to <corpus_root>/<target>/<name>, making the folder when needed. A file of the
// same name is replaced, so a second run refreshes the corpus, but the file of a seed since
// renamed or dropped stays behind.
void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path folder = corpus_root / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Copies by the string's length, not up to a zero byte, so a leading '\0' that picks a reader
// survives.
Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

// Columns that repeat every 40, so that a full file is a short pattern; one of them excluded.
std::vector<PackedColumn> PeriodicColumns(size_t count) {
  // The period divides 16320 (408 times 40), so a set cut after 16320 columns begins its next part
  // at the start of the pattern again.
  std::vector<PackedColumn> period = testing_support::SampleColumns(40, 2026);
  // The mark repeats with the pattern: 40 columns hold one excluded column, 16400 hold 410.
  period[7] |= screen::kExclusionMark;
  std::vector<PackedColumn> columns(count);
  for (size_t i = 0; i < count; ++i) columns[i] = period[i % period.size()];
  return columns;
}

// Puts the par and the column files into the single byte string that the combination target reads.
// Seeds that damage the files do so before this call. A seed that damages the encoded form has to
// call Seed itself.
void SeedCombination(const std::string& name, const comb1x2::CombinationFiles& files) {
  Seed("combination_walk_fuzz", name, fuzzing::EncodeCombinationInput(files));
}

void CombinationSeeds() {
  // Kept in a variable because the seed with slack below starts from a copy of it.
  const auto one_file = comb1x2::EncodeCombination(PeriodicColumns(40), 1);
  SeedCombination("one_file_type1", one_file);
  SeedCombination("one_file_type0", comb1x2::EncodeCombination(PeriodicColumns(40), 0));
  // 16320 columns of four bytes make 65280 bytes, the length of a full first file. The 80 columns
  // beyond them go to a second file, and in the next seed 400 go to a third.
  SeedCombination("two_files_type1", comb1x2::EncodeCombination(PeriodicColumns(16320 + 80), 1));
  SeedCombination("three_files_type0",
                  comb1x2::EncodeCombination(PeriodicColumns(2 * 16320 + 400), 0));

  // Just the par changes length here. The column file stays as it was encoded.
  auto par_of_six = comb1x2::EncodeCombination(PeriodicColumns(40), 0);
  par_of_six.par.resize(6);
  SeedCombination("par_of_six_bytes", par_of_six);
  auto last_slack = one_file;
  // 28 bytes are the room of seven four-byte columns, so the file's length stays a multiple of
  // four.
  last_slack.column_files[0].resize(last_slack.column_files[0].size() + 28, 0x15);
  SeedCombination("last_file_with_slack", last_slack);
  // The first file four bytes longer: its pattern goes on into them.
  const auto two_files = comb1x2::EncodeCombination(PeriodicColumns(16320 + 80), 1);
  Bytes first_too_long = fuzzing::EncodeCombinationInput(two_files);
  // Where the first column file's entry starts in the encoded input: two bytes, then the par's own
  // bytes. This follows the layout of EncodeCombinationInput and must change with it.
  const size_t first_file = 2 + two_files.par.size();
  // Three bytes are overwritten in place and none inserted: the kind of entry, then the length,
  // low byte first. 65284 is 65280 + 4, or 0xFF04, so the bytes are 0x04 and 0xFF.
  first_too_long[first_file] = fuzzing::kSizedFile;
  first_too_long[first_file + 1] = static_cast<uint8_t>(65284 & 0xFF);
  first_too_long[first_file + 2] = static_cast<uint8_t>(65284 >> 8);
  Seed("combination_walk_fuzz", "first_file_too_long", first_too_long);
  auto all_ones = PeriodicColumns(40);
  // Index 7 is among the twenty columns overwritten, so the exclusion mark set by PeriodicColumns
  // is gone from this seed.
  for (size_t i = 0; i < 20; ++i) all_ones[i] = 0;
  SeedCombination("many_all_ones", comb1x2::EncodeCombination(all_ones, 1));
  auto invalid = PeriodicColumns(40);
  // Matches count from 0, so this is the tenth match of the fourth column, one that does not carry
  // the exclusion mark.
  invalid[3] = screen::WithSign(invalid[3], 9, screen::kSignInvalid);
  SeedCombination("invalid_sign", comb1x2::EncodeCombination(invalid, 1));
  auto missing = comb1x2::EncodeCombination(PeriodicColumns(16320 + 80), 1);
  // The par is still the one made for 16400 columns, while just the first column file goes with
  // it.
  SeedCombination("second_file_missing", {missing.par, {missing.column_files[0]}});
}

void ApplicationFileSeeds() {
  const auto record = app::EncodeMatchday(testing_support::SampleMatchday());
  // Lays out flags, the length of the matchday file as a word, that file, then the picture file.
  // The picture needs no length because it runs to the end of the input. In the seeds below, flag
  // 1 goes with a matchday file and 2 with a picture file; 5 adds a further bit, 4, for the
  // read-only case.
  auto with = [](uint8_t flags, const Bytes& jornada, const Bytes& perscop) {
    Bytes input{flags};
    fuzzing::PutWord(input, static_cast<uint16_t>(jornada.size()));
    input.insert(input.end(), jornada.begin(), jornada.end());
    input.insert(input.end(), perscop.begin(), perscop.end());
    return input;
  };
  const Bytes jornada(record.begin(), record.end());
  // 4000 bytes for 2000 cells of character and attribute, then 80 bytes for the status text.
  Bytes picture(4080, 0);
  for (size_t cell = 0; cell < 2000; ++cell) {
    // The literal has 16 characters before its closing zero, so the index modulo 16 never reaches
    // that zero.
    picture[2 * cell] = static_cast<uint8_t>("PENA LOS AMIGOS "[cell % 16]);
    picture[2 * cell + 1] = 0x1E;
  }
  const std::string status = " Peña Los Amigos - temporada 1995 ";
  // The status text is shorter than its 80 bytes, and the zeros the picture was filled with end
  // it.
  std::copy(status.begin(), status.end(), picture.begin() + 4000);
  Bytes blank_picture(4080, ' ');
  std::copy(status.begin(), status.end(), blank_picture.begin() + 4000);
  // This picture was filled with spaces, so nothing ends the status text unless a zero is put
  // right after it.
  blank_picture[4000 + status.size()] = 0;

  Seed("application_files_fuzz", "nothing", with(0, {}, {}));
  Seed("application_files_fuzz", "matchday", with(1, jornada, {}));
  // The length word is taken from the shortened record, so the input describes a file one byte
  // short, not an input cut off in the middle of a file.
  Seed("application_files_fuzz", "matchday_one_short",
       with(1, Bytes(jornada.begin(), jornada.end() - 1), {}));
  Bytes one_long = jornada;
  one_long.push_back(0x1A);  // an end-of-file byte an editor added
  Seed("application_files_fuzz", "matchday_one_long", with(1, one_long, {}));
  Seed("application_files_fuzz", "matchday_read_only", with(5, jornada, {}));
  Seed("application_files_fuzz", "matchday_and_picture", with(3, jornada, picture));
  Seed("application_files_fuzz", "blank_picture_with_status", with(2, {}, blank_picture));
  Seed("application_files_fuzz", "picture_one_short",
       with(2, {}, Bytes(picture.begin(), picture.end() - 1)));
}

// The number of keys must stay at 24 or below. The target takes this byte modulo 25, so 25 keys
// would be read as none and the key bytes would become the start of the help text.
Bytes HelpInput(uint8_t first_page, const Bytes& keys, std::span<const uint8_t> text) {
  Bytes input{first_page, static_cast<uint8_t>(keys.size())};
  input.insert(input.end(), keys.begin(), keys.end());
  input.insert(input.end(), text.begin(), text.end());
  return input;
}

void HelpViewerSeeds() {
  // Keys: 0 PgUp, 1 PgDn, 2 an ignored key, 3 a timer tick.
  const Bytes turning = {1, 1, 1, 0, 2, 3, 1, 0, 0, 0};
  Seed("help_viewer_fuzz", "program_help", HelpInput(1, turning, app::HelpText()));
  // The same text and keys, opened at a page number far beyond its pages.
  Seed("help_viewer_fuzz", "program_help_beyond", HelpInput(200, turning, app::HelpText()));
  // A zero and a number open a page, and two zeros end the text. The viewer opens at page 2 here,
  // so the three PgDn that begin the key sequence push past page 3, the last.
  const Bytes three_pages = {0,   1,   'u', 'n', 'o', 1, 'b', 0,   2, 'd',
                             'o', 's', 0,   3,   't', 1, 1,   'x', 0, 0};
  Seed("help_viewer_fuzz", "three_pages", HelpInput(2, turning, three_pages));
  // Page 1 is followed directly by page 3.
  const Bytes gap = {0, 1, 'a', 0, 3, 'c', 0, 0};
  Seed("help_viewer_fuzz", "gap_in_numbers", HelpInput(1, turning, gap));
  Seed("help_viewer_fuzz", "end_mark_only", HelpInput(1, turning, Bytes{0, 0}));
  const Bytes no_end_mark = {0, 1, 'a', 'b', 'c'};
  Seed("help_viewer_fuzz", "no_end_mark", HelpInput(1, turning, no_end_mark));
}

void ColumnTextSeeds() {
  // The first byte is the limit on columns; the rest is the text.
  auto with_limit = [](uint8_t limit, const std::string& text) {
    Bytes input{limit};
    input.insert(input.end(), text.begin(), text.end());
    return input;
  };
  // One text with a comment line, a leading '-', an empty line, trailing spaces and a CR before
  // the line end.
  Seed("column_text_fuzz", "columns",
       with_limit(10, "# jornada 23\n1X21X21X21X21X2\n-111111111111111\n\n222222222222222  \r\n"));
  // The second line has 14 signs instead of 15. The next seed has two full lines against a limit
  // of 1.
  Seed("column_text_fuzz", "refused_line", with_limit(10, "1X21X21X21X21X2\n1X21X21X21X21X\n"));
  Seed("column_text_fuzz", "over_limit", with_limit(1, "1X21X21X21X21X2\nxxxxxxxxxxxxxxx\n"));
}

// A table as the installer writes it: header, entry table, texts, the check word made right.
Bytes ConfigTable(const std::vector<std::string>& entries) {
  Bytes t;
  // The fourth word, at bytes 6 and 7, is the check word. It must be zero until the sum is taken
  // below.
  for (const uint16_t w : {uint16_t{0x5A31}, uint16_t{8}, uint16_t{0x0102}, uint16_t{0}})
    fuzzing::PutWord(t, w);
  // Offsets count from the start of the table: 8 bytes of header, two for each entry, two for the
  // end mark. Seven entries put the first text at 8 + 14 + 2 = 24; if it is "C:\APP\" with its
  // zero, 8 bytes, the second is at 32.
  size_t text_at = 8 + 2 * entries.size() + 2;
  Bytes texts;
  for (const std::string& e : entries) {
    fuzzing::PutWord(t, static_cast<uint16_t>(text_at + texts.size()));
    texts.insert(texts.end(), e.begin(), e.end());
    texts.push_back(0);
  }
  fuzzing::PutWord(t, app::kEndOfEntries);
  t.insert(t.end(), texts.begin(), texts.end());
  const uint16_t sum = app::ConfigWordSum(t);
  // Stores the sum negated modulo 0x10000, low byte first: a sum of 0x1234 gives 0xEDCC, stored as
  // CC, ED. A sum of 0 gives 0x10000, which the masks turn into 0.
  t[6] = static_cast<uint8_t>((0x10000 - sum) & 0xFF);
  t[7] = static_cast<uint8_t>(((0x10000 - sum) >> 8) & 0xFF);
  return t;
}

void ConfigurationSeeds() {
  // Lays out the entry asked for, flags, the length of the configuration as a word, the
  // configuration, then the backup up to the end. In the seeds below, flag 1 goes with a
  // configuration and 2 with a backup.
  auto with = [](uint8_t entry, uint8_t flags, const Bytes& config, const Bytes& backup) {
    Bytes input{entry, flags};
    fuzzing::PutWord(input, static_cast<uint16_t>(config.size()));
    input.insert(input.end(), config.begin(), config.end());
    input.insert(input.end(), backup.begin(), backup.end());
    return input;
  };
  const Bytes good = ConfigTable({"C:\\APP\\", "C:\\APP\\DAT\\", "A:\\", "C:\\APP\\TMP\\",
                                  "C:\\APP\\BIN\\", "C:\\APP\\HLP\\", "C:\\APP\\DOS\\"});
  Bytes bad = good;
  // Byte 20 is the low byte of entry 6's offset (8 + 2 * 6), the entry these seeds ask for. It
  // turns from 84 into 20, which points back into the entry table, and the check word is not made
  // again, so it no longer fits.
  bad[20] ^= 0x40;
  Seed("configuration_fuzz", "sound", with(6, 3, good, good));
  Seed("configuration_fuzz", "repaired_from_backup", with(6, 3, bad, good));
  Seed("configuration_fuzz", "only_the_backup", with(6, 2, {}, good));
  Seed("configuration_fuzz", "corrupt_without_backup", with(6, 1, bad, {}));
  // The table has entries 0 to 6, so 9 lies past its end.
  Seed("configuration_fuzz", "entry_beyond_the_table", with(9, 3, good, good));
  Seed("configuration_fuzz", "long_entry", with(0, 3, ConfigTable({std::string(100, 'D')}), good));
}

// Steps of program_keys_fuzz: an index into its table of keys, or a tick.
void ProgramKeySeeds() {
  // These are positions in kKeys of program_keys_fuzz.cpp, so a key inserted there in the middle
  // shifts the ones after it and the values here must follow. That table has 27 keys, which makes
  // 200 a tick.
  enum : uint8_t {
    k1 = 0,
    kX = 1,
    k2 = 3,
    kYes = 5,
    kNo = 6,
    kEnter = 10,
    kEsc = 11,
    kF1 = 13,
    kF10 = 14,
    kUp = 15,
    kDown = 16,
    kPgUp = 21,
    kPgDn = 22,
    kAltD = 23,
    kAltF8 = 24,
    kAltF9 = 25,
    kAltF10 = 26,
    kTick = 200
  };
  Bytes column;
  // Gives 1X2 five times over, a sign for each of the 15 matches.
  for (int m = 0; m < 15; ++m) column.push_back(m % 3 == 0 ? k1 : m % 3 == 1 ? kX : k2);
  Bytes twice = column;
  // The first scrutiny is answered with yes, one sign is typed again, and a second scrutiny ends
  // with no, so the prize check can meet two different columns in one run.
  for (const uint8_t k : {kF10, kTick, kTick, kYes, kUp, k2, kF10, kNo}) twice.push_back(k);
  Seed("program_keys_fuzz", "two_scrutinies", twice);
  Seed("program_keys_fuzz", "help_pages", Bytes{kF1, kPgDn, kPgDn, kPgUp, kEsc, kDown, k1, kEsc});
  Seed("program_keys_fuzz", "blank_match_then_leave", Bytes{k1, kX, kF10, kNo, kF10, kYes});
  Seed("program_keys_fuzz", "hot_keys", Bytes{kAltF8, kEnter, kAltF9, kTick, kAltF10, kEsc});
  Seed("program_keys_fuzz", "shell_from_a_question",
       Bytes{kF10, kAltD, kEnter, kEnter, kEnter, kEnter});
}

void KeyDecoderSeeds() {
  // Some literals are split after \x1b because a hex escape takes in every hex digit that follows:
  // "\x1bd" would be a single escape, not ESC and 'd'.
  const char* sequences[] = {"\x1bOP",
                             "\x1b[15~",
                             "\x1b[21;5~",
                             "\x1b[[A",
                             "\x1b[5~",
                             "\x1b[6~",
                             "\x1b[A",
                             "\x1b"
                             "d",
                             "\x1b\x1bOP",
                             "\x1b",
                             "\x1b"
                             "1",
                             "\t\r\x7f",
                             "\xc3\xb1",
                             "\xc2\xbf",
                             "\xff\xfe",
                             "\x1b[1;3P",
                             "\x1b[200~x\x1b[201~",
                             "\x1b[?1036;2$y"};
  // The first byte picks the reading: 0 as under a terminal, 1 as under a multiplexer (the 8-bit
  // meta forms of the Alt keys).
  int n = 0;
  // The counter runs on through both loops, giving sequence_0 to sequence_17 here and 18 to 20
  // below. A sequence added in the middle renames the later ones. The zero byte is built as a
  // string of length 1, since the literal "\0" would convert to an empty string.
  for (const char* s : sequences)
    Seed("key_decoder_fuzz", "sequence_" + std::to_string(n++), Text(std::string(1, '\0') + s));
  for (const char* s : {"\xc2\xb0", "\xc3\xa4", "1\xc2\xb9X"})
    Seed("key_decoder_fuzz", "sequence_" + std::to_string(n++), Text(std::string("\x01") + s));
}

// The organiser's texts, each behind the byte that picks its reader (0 clubs, 1 title and
// status, 2 prize list, 3 prize file): sound texts and the refusals the tests pin.
void OrganiserTextSeeds() {
  // Both lists name 30 clubs, two for each of the 15 matches: one as 15 lines of pairs, the other
  // as 30 lines of one name.
  std::string pairs = "# jornada 23\n", names;
  for (int m = 1; m <= 15; ++m)
    pairs += "Atlético " + std::to_string(m) + " / Peña " + std::to_string(m) + "\n";
  for (int i = 1; i <= 30; ++i) names += "Club " + std::to_string(i) + "\n";
  // The text after the selector is a std::string on purpose: a char added to a bare literal would
  // move its pointer instead of putting a byte in front. Two seeds sit one past a limit: a club
  // name of 21 characters and a title line of 79.
  const std::pair<const char*, std::string> seeds[] = {
      {"clubs_in_pairs", '\0' + pairs},
      {"clubs_one_a_line", '\0' + names},
      {"club_of_21", '\0' + std::string("Casa / Sociedad Deportiva Ab\n")},
      {"club_not_in_cp850", '\0' + std::string("Unión € / Betis\n")},
      {"title", '\1' + std::string("PEÑA «EL GOL»\n\nTemporada 1995/96\n")},
      {"title_too_wide", '\1' + std::string(79, 'A') + "\n"},
      {"prize_list", '\2' + std::string("15=1234567,89;14=75.5;12=0")},
      {"prize_list_twice", '\2' + std::string("15=1;15=2")},
      {"prize_file", '\3' + std::string("# jornada 23\n15 = 100\n\n13=3,1\n")},
      {"prize_file_grouped", '\3' + std::string("14=1.000,00\n")},
  };
  for (const auto& [name, text] : seeds) Seed("organiser_text_fuzz", name, Text(text));
}

// The forecast and the conditions, behind the byte that picks the reader (0 forecast, 1 forecast
// file, 2 one condition, 3 conditions file).
void ForecastTextSeeds() {
  // The first forecast mixes spaces, commas and lower case over exactly 15 matches. The next two
  // depart from that form, one with 16 matches and one with a sign given twice in a match.
  const std::pair<const char*, std::string> seeds[] = {
      {"forecast", '\0' + std::string("1 X2 1X2 1 2 x, 2X,1 1 1 1 1 1 1 1X2")},
      {"forecast_sixteen", '\0' + std::string("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1")},
      {"forecast_repeated", '\0' + std::string("1 11 1 1 1 1 1 1 1 1 1 1 1 1 1")},
      {"forecast_file", '\1' + std::string("# jornada 23\n1X2\nX2\n1\n1\n1\n1\n1\n1\n1\n1\n1"
                                           "\n1\n1\n1\n2 # last\n")},
      {"condition_signs", '\2' + std::string("1-4,9-12: signs X=0-2,5")},
      {"condition_run", '\2' + std::string("run *<=4")},
      {"condition_hits", '\2' + std::string("hits 1X21X21X21X21X2=6-11")},
      {"condition_backwards", '\2' + std::string("signs 1=7-3")},
      {"conditions_file", '\3' + std::string("signs 1=4-8\nvariants 4-9\ngroup 1\n"
                                             "interruptions 5-11\n1-7: run 2<=2\n")},
  };
  for (const auto& [name, text] : seeds) Seed("forecast_text_fuzz", name, Text(text));
}

// The reduction: radius, forecast or not, steps, seed, then columns four bytes each.
void ReduceSeeds() {
  // The sets with a forecast are kept to two or three columns because the target drops a forecast
  // whose development passes 20000. Two columns that differ at 14 matches span 16384 columns, at
  // 15 matches 32768.
  const struct {
    const char* name;
    uint8_t radius, forecast;
    size_t columns;
  } seeds[] = {
      {"radius_1_forty", 1, 0, 40},         {"radius_2_sixty", 2, 0, 60},
      {"radius_0_ten", 0, 0, 10},           {"radius_3_forecast_two", 3, 1, 2},
      {"radius_1_forecast_three", 1, 1, 3},
  };
  for (const auto& seed : seeds) {
    // 0xE8, 0x03 is the word 1000, low byte first, which the target turns into 1001 search steps.
    // The 7 is the search's seed.
    Bytes bytes = {seed.radius, seed.forecast, 0xE8, 0x03, 7};
    // Each column goes out low byte first, the order in which the target puts its four bytes
    // together again.
    for (PackedColumn column : testing_support::SampleColumns(seed.columns, 1996))
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(column >> (8 * b)));
    Seed("reduce_fuzz", seed.name, bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong call ends here with status 2, before any folder is made.
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_corpus <fuzz/corpus folder>\n");
    return 2;
  }
  // Must come before the seeding calls, which write below this folder. Those calls do not depend
  // on one another's order.
  corpus_root = argv[1];
  CombinationSeeds();
  ApplicationFileSeeds();
  HelpViewerSeeds();
  ColumnTextSeeds();
  KeyDecoderSeeds();
  ConfigurationSeeds();
  ProgramKeySeeds();
  OrganiserTextSeeds();
  ForecastTextSeeds();
  ReduceSeeds();
  return 0;
}
