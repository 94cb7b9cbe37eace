/*
 * Drives the whole program from files in one host folder: the fixture boots the simulated PC, the
 * Write methods put the combination, mismatch table and matchday record into Folder(), and
 * RunProgram then enters app::Start. Folder() follows installation_, so a Start method must come
 * before the files are written. The free functions below work out the expected tally and count
 * texts without running the program, and read the shown count back from the screen.
 */
#include "support/program_scenario.h"

#include <fstream>
#include <iterator>

#include "app/startup.h"
#include "comb1x2/combination/combination_builder.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/combination_fixtures.h"
#include "support/screen_picture.h"

namespace testing_support {

void ProgramScenario::SetUp() {
  // Powering on comes first because Folder() asks the PC for the host folder of drive C.
  FreshProgram::SetUp();
  std::filesystem::create_directories(Folder());
}

void ProgramScenario::StartAfresh() {
  // Forgets an earlier StartInstalled; otherwise Folder() would go on naming that installation
  // instead of PENA on the new PC's drive C.
  installation_.clear();
  Boot(TestMachine());
  std::filesystem::create_directories(Folder());
}

void ProgramScenario::StartInstalled(const std::filesystem::path& installation,
                                     const std::filesystem::path& working_folder) {
  Boot(InstalledMachine(installation, working_folder));
  installation_ = installation;
}

std::filesystem::path ProgramScenario::Folder() const {
  if (!installation_.empty()) return installation_;
  return std::filesystem::path(pc_.HostFolder('C')) / "PENA";
}

void ProgramScenario::WriteFile(const std::string& name, std::span<const uint8_t> bytes) {
  WriteBytes(FileInFolder(name), bytes);
}

void ProgramScenario::WriteMismatchTable() {
  WriteFile("COMBIMAT.1X2", scrutiny::StandardMismatchTable());
}

void ProgramScenario::WriteCombination(std::span<const screen::PackedColumn> columns) {
  columns_.assign(columns.begin(), columns.end());
  // The qualification is needed: inside the class, the member of the same name hides the free
  // function that writes the files.
  testing_support::WriteCombination(Folder(), comb1x2::EncodeCombination(columns, 1));
}

void ProgramScenario::WriteSampleCombination() { WriteCombination(SampleCombinationColumns()); }

void ProgramScenario::WriteMatchday(const app::MatchdayRecord& record) {
  WriteFile("JORNADA.1X2", app::EncodeMatchday(record));
}

std::optional<app::MatchdayRecord> ProgramScenario::ReadSavedMatchday() const {
  const std::vector<uint8_t> bytes = ReadBytes(FileInFolder("JORNADA.1X2"));
  // DecodeMatchday takes a span of fixed size, so any other length, including the empty result for
  // a file that cannot be read, has to be turned away before that span is made.
  if (bytes.size() != app::kMatchdayRecordBytes) return std::nullopt;
  return app::DecodeMatchday(
      std::span<const uint8_t, app::kMatchdayRecordBytes>(bytes.data(), bytes.size()));
}

std::optional<uint8_t> ProgramScenario::RunProgram() { return Run(app::Start); }

scrutiny::HitTally ScoreDirectly(std::span<const screen::PackedColumn> columns,
                                 screen::PackedColumn winning) {
  std::vector<uint8_t> bytes;
  // Lays each column out as four bytes, lowest first: 0x11223344 becomes 44 33 22 11.
  for (const screen::PackedColumn c : columns)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(c >> (8 * b)));
  scrutiny::HitTally tally;
  const scrutiny::MismatchTable table{scrutiny::StandardMismatchTable().data(), false};
  scrutiny::ScoreWithTable(table, winning, bytes, tally);
  return tally;
}

std::string GroupedCount(uint32_t count) {
  if (count == 0) return "";
  const std::string digits = std::to_string(count);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in wherever a multiple of three digits is left: 1234567 gets one before the 2
    // (six left) and one before the 5 (three left), giving 1.234.567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

// Blank cells trim down to an empty string, which is also what GroupedCount gives for 0, so the
// two results can be compared directly.
std::string PrizeShown(int hits) {
  // The counts stand at column 64 from row 3 (15 hits) down to row 18 (0 hits), 10 cells each.
  std::string shown = CellText(64, 3 + (15 - hits), 10);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

app::MatchdayRecord SampleMatchday() {
  app::MatchdayRecord record;
  record.matchday = 23;
  record.season = 1995;
  const char* clubs[] = {"Villarrubia", "Penascal",  "Montealegre", "Sotoverde", "Riofrio",
                         "Lomas Altas", "Ojen",      "Valdemar",    "Torrealba", "Penarroya",
                         "Branuelas",   "Navalcruz", "Arenales",    "Campoalto", "Fuenteclara",
                         "Robledal",    "Almenar",   "Tierra Baja", "Cieza",     "Pinarejo",
                         "Solana",      "Castrillo", "Barral",      "Vegamar",   "Umbria",
                         "Monteluz",    "Ribalta",   "Aldeanueva",  "Orbaneja",  "Puertollano"};
  // Club i starts at i * kClubNameBytes. Only the name's own characters are copied, so a name must
  // fit its field or it would run into the next club's.
  for (size_t i = 0; i < 30; ++i) {
    const std::string name = clubs[i];
    std::copy(name.begin(), name.end(), record.club_names.begin() + i * app::kClubNameBytes);
  }
  return record;
}

std::vector<uint16_t> KeysOfColumn(screen::PackedColumn column) {
  std::vector<uint16_t> keys;
  for (int m = 0; m < screen::kMatches; ++m)
    keys.push_back(screen::kSignCharacters[screen::SignOfMatch(column, m)]);
  return keys;
}

}  // namespace testing_support
