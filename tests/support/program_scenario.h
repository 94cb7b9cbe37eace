#pragma once
// The whole program on the simulated PC, started from its folder C:\PENA with the files a
// syndicate member receives: a combination, the mismatch table and, where a test wants them, a
// matchday record and a personal screen.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/matchday_record.h"
#include "screen/packed_column.h"
#include "scrutiny/core/hit_count.h"
#include "support/fresh_program.h"

namespace testing_support {

class ProgramScenario : public FreshProgram {
 protected:
  void SetUp() override;

  // A fresh program on a freshly powered-on PC with an empty program folder, for each row of a
  // table of cases.
  void StartAfresh();

  // A fresh program on a PC whose drives are those of an installation on the host: the
  // installation folder is C:\ESCRUTIN and D: the host's '/', the current directory where the
  // working folder is. The installation is then the program's folder.
  void StartInstalled(const std::filesystem::path& installation,
                      const std::filesystem::path& working_folder);

  // The program's folder on the host.
  std::filesystem::path Folder() const;
  std::filesystem::path FileInFolder(const std::string& name) const { return Folder() / name; }

  // The standard mismatch table as COMBIMAT.1X2.
  void WriteMismatchTable();
  // A combination of these columns (type 1) as COMB_1X2.PAR and its column files.
  void WriteCombination(std::span<const screen::PackedColumn> columns);
  // The sample combination of the fixtures: three files, some columns excluded.
  void WriteSampleCombination();
  void WriteMatchday(const app::MatchdayRecord& record);
  std::optional<app::MatchdayRecord> ReadSavedMatchday() const;  // nothing when absent or not 620
  void WriteFile(const std::string& name, std::span<const uint8_t> bytes);

  // Runs the whole program until it ends (the exit code) or the script stops it.
  std::optional<uint8_t> RunProgram();

  // The columns written by the last WriteCombination / WriteSampleCombination.
  std::vector<screen::PackedColumn> columns_;
  std::filesystem::path installation_;  // set by StartInstalled
};

// The tally a scrutiny of the columns against the winning column must give, scored directly
// with the table's look-ups.
scrutiny::HitTally ScoreDirectly(std::span<const screen::PackedColumn> columns,
                                 screen::PackedColumn winning);
// A count as the prize table writes it: dots between thousands, nothing for 0.
std::string GroupedCount(uint32_t count);
// The count the prize table on the screen shows for a number of hits, trailing blanks dropped.
std::string PrizeShown(int hits);

// A record with a matchday, a season and invented club names for every match.
app::MatchdayRecord SampleMatchday();
// The 15 key codes that type a column's signs into the grid.
std::vector<uint16_t> KeysOfColumn(screen::PackedColumn column);

}  // namespace testing_support
