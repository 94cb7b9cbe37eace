// A scrutiny and the save that follows it, with DOS failing under them: each of the calls the
// program makes from F10 on (open, read, close, create, write, seek, allocate, rename) fails in
// turn, one at a time, from the hard disk and from a diskette; and each call of the start. Whatever
// fails, the program tells the user, retries where it offers to, ends, gives back every handle and
// block, keeps the matchday record whole, and never shows a prize table other than the one of the
// whole combination.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/matchday_record.h"
#include "comb1x2/combination/combination_builder.h"
#include "engine/events.h"
#include "pc/dos_errors.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "pc/keyboard.h"
#include "scrutiny/core/hit_count.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/combination_fixtures.h"
#include "support/program_scenario.h"
#include "support/screen_picture.h"

namespace {

using namespace pc::sim;
using testing_support::CellText;

// What the user saw of one run, and what the program held at its end.
struct ObservedRun {
  bool ended = false;                // through DOS, not stuck waiting for a key
  std::string stuck_on;              // the screen where it waited, when it did not end
  std::vector<std::string> screens;  // at every key the program waited for after F10
  std::optional<std::array<std::string, scrutiny::kPrizeCategories>> prizes;  // as shown
  bool left_from_editing = false;  // a question that could not be shown sent it back there
  int faulted_calls = 0;           // calls of the faulted function from F10 on
  int failed_calls = 0;            // calls the fault made fail
  int open_handles_at_end = 0;
  uint32_t arena_used_before_f10 = 0;
  uint32_t arena_used_at_end = 0;
  std::optional<app::MatchdayRecord> saved;

  // The lines of the dialogs the user saw, one screen after another: for a failure's message.
  std::string Dialogs() const {
    const std::string bar = "║";
    std::string out;
    for (const std::string& screen : screens) {
      size_t from = 0;
      while (true) {
        const size_t open = screen.find(bar, from);
        if (open == std::string::npos) break;
        const size_t close = screen.find(bar, open + bar.size());
        const size_t end_of_line = screen.find('\n', open);
        if (close == std::string::npos || close > end_of_line) {
          from = end_of_line == std::string::npos ? screen.size() : end_of_line + 1;
          continue;
        }
        const std::string inside = screen.substr(open + bar.size(), close - open - bar.size());
        if (inside.find("│") == std::string::npos && inside.find("┌") == std::string::npos &&
            inside.find_first_not_of(' ') != std::string::npos && inside.size() < 200)
          out += "  [" + inside + "]\n";
        from = close;
      }
      out += "  --\n";
    }
    return out;
  }

  bool Saw(const std::string& text) const {
    for (const std::string& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

constexpr const char* kAnotherScrutiny = "¿ OTRO ESCRUTINIO ?";
constexpr const char* kPrizeTitle = "PREMIOS";
constexpr const char* kEditingLegend = "F10 : ESCRUTAR";
// More dialogs than any one failure brings up, and the question after the prize table.
constexpr int kMostDialogs = 24;

std::string WholeScreen() {
  std::string text;
  for (int row = 0; row < 25; ++row) text += RowText(row) + "\n";
  return text;
}

class DosFaults : public testing_support::ProgramScenario {
 protected:
  void SetUp() override {
    ProgramScenario::SetUp();
    WriteProgramFiles();
  }

  // A combination of two full files and a short last one, the table, and the matchday of a
  // previous run, whose record a failed save must leave as it was.
  void WriteProgramFiles() {
    const std::filesystem::path folder = ProgramFolder();
    std::filesystem::create_directories(folder);
    testing_support::WriteBytes(folder / "COMBIMAT.1X2", scrutiny::StandardMismatchTable());
    columns_ = testing_support::SampleColumns(2 * 16320 + 200, 7);
    testing_support::WriteCombination(folder, comb1x2::EncodeCombination(columns_, 1));
    testing_support::WriteBytes(folder / "JORNADA.1X2",
                                app::EncodeMatchday(testing_support::SampleMatchday()));
  }

  // C:\PENA, or the root of the diskette in A: when the program is started from there.
  std::filesystem::path ProgramFolder() const {
    return on_diskette_ ? std::filesystem::path(pc_.HostFolder('A')) : Folder();
  }

  std::optional<app::MatchdayRecord> SavedRecord() const {
    std::ifstream in(ProgramFolder() / "JORNADA.1X2", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() != app::kMatchdayRecordBytes) return std::nullopt;
    return app::DecodeMatchday(
        std::span<const uint8_t, app::kMatchdayRecordBytes>(bytes.data(), bytes.size()));
  }

  // The program started from the diskette in A: from now on.
  void StartFromDiskette() {
    on_diskette_ = true;
    Restart();
  }

  bool on_diskette_ = false;

  screen::PackedColumn Winning() const { return columns_[3] & ~screen::kExclusionMark; }

  std::array<std::string, scrutiny::kPrizeCategories> ExpectedPrizes() const {
    const scrutiny::HitTally tally = testing_support::ScoreDirectly(columns_, Winning());
    std::array<std::string, scrutiny::kPrizeCategories> shown;
    for (int hits = 0; hits < scrutiny::kPrizeCategories; ++hits)
      shown[hits] = testing_support::GroupedCount(tally.prizes[hits]);
    return shown;
  }

  // A fresh PC and program on the files of SetUp, written again.
  void Restart() {
    testing_support::ResetProgram();
    pc::MachineConfig config = testing_support::TestMachine();
    if (on_diskette_) config.program_path = "A:\\ESCRUTIN.EXE";
    pc_.PowerOn(config);
    WriteProgramFiles();
  }

  // Types the winning column, presses F10 and answers every dialog with `answer`, except the
  // question after the prize table, which is answered no so that the program ends. The fault is
  // armed at the F10 that starts the scrutiny: its calls count from there.
  ObservedRun RunScrutiny(std::optional<pc::sim::CallFault> fault, uint16_t answer) {
    ObservedRun run;
    for (const uint16_t k : testing_support::KeysOfColumn(Winning())) pc_.Add(Key(k));
    int calls_before = 0;
    pc_.Add(pc_.Do([&] {
      run.arena_used_before_f10 = pc::dos::ArenaUsedParagraphs();
      if (!fault) return;
      calls_before = pc_.DosCalls(fault->function);
      pc_.InjectFault(*fault);
    }));
    pc_.Add(Key(engine::KEY_F10));
    for (int i = 0; i < kMostDialogs; ++i) {
      pc_.Add(pc_.Do([&] {
        run.screens.push_back(WholeScreen());
        const bool after_prizes = run.screens.back().find(kAnotherScrutiny) != std::string::npos;
        if (after_prizes && run.screens.back().find(kPrizeTitle) != std::string::npos) {
          std::array<std::string, scrutiny::kPrizeCategories> shown;
          for (int hits = 0; hits < scrutiny::kPrizeCategories; ++hits)
            shown[hits] = testing_support::PrizeShown(hits);
          run.prizes = shown;
        }
        // A question that cannot be shown counts as yes: another scrutiny, so the program is
        // editing again, and ESC ends it there.
        const bool editing = run.screens.back().find(kEditingLegend) != std::string::npos;
        uint16_t key = answer;
        if (after_prizes) key = 'N';
        if (editing) key = engine::KEY_ESC;
        run.left_from_editing = editing;
        pc::keyboard::PressKey(KeyWordOf(key));
      }));
    }
    try {
      run.ended = RunProgram().has_value();
    } catch (const ScriptExhausted& stuck) {
      run.stuck_on = stuck.what();
    }
    if (fault) run.faulted_calls = pc_.DosCalls(fault->function) - calls_before;
    run.failed_calls = pc_.InjectedFaults();
    run.open_handles_at_end = pc::dos::OpenFileHandles();
    run.arena_used_at_end = pc::dos::ArenaUsedParagraphs();
    run.saved = SavedRecord();
    return run;
  }

  // What holds for every run, whatever failed.
  // `silent_save_failure`: the failure may keep the old record without a word, as a failed close
  // does (closing shows no message of its own).
  void ExpectSoundEnd(const ObservedRun& run, const ObservedRun& clean, bool silent_save_failure) {
    SCOPED_TRACE("the dialogs seen:\n" + run.Dialogs());
    ASSERT_TRUE(run.ended) << "the program did not end; it waited on\n" << run.stuck_on;
    EXPECT_EQ(run.open_handles_at_end, 0) << "a file was left open";
    // Ended from editing, the program still holds the grid's key legend, as before F10.
    const uint32_t arena_expected =
        run.left_from_editing ? run.arena_used_before_f10 : clean.arena_used_at_end;
    EXPECT_EQ(run.arena_used_at_end, arena_expected) << "a block was left reserved";
    if (run.prizes) {
      EXPECT_EQ(*run.prizes, ExpectedPrizes()) << "a prize table of part of the combination";
    }
    // The record on the disk is the new one or, when the save failed, the old one: never a
    // mixture, never lost.
    ASSERT_TRUE(run.saved) << "the matchday record was lost";
    const app::MatchdayRecord old_record = testing_support::SampleMatchday();
    EXPECT_EQ(run.saved->club_names, old_record.club_names);
    EXPECT_EQ(run.saved->matchday, old_record.matchday);
    const bool saved_new = run.saved->winning == clean.saved->winning;
    EXPECT_TRUE(saved_new || run.saved->winning == old_record.winning);
    // A failure that changed the outcome was told to the user.
    if (!run.prizes || (!saved_new && !silent_save_failure)) {
      EXPECT_TRUE(run.Saw("ERROR")) << "a failure passed in silence";
    }
    // Saved or not, the new record's file never stays beside the old one.
    EXPECT_FALSE(std::filesystem::exists(ProgramFolder() / "JORNADA.$$$"))
        << "the new record's file stayed behind";
  }

  void ExpectEveryCallFailingInTurnToEndSoundly(uint16_t answer);
};

struct FaultKind {
  const char* name;
  uint8_t function;
  uint16_t error;
  bool silent_save_failure;
};

// clang-format off
constexpr FaultKind kFaultKinds[] = {
    {"open",     0x3D, pc::dos::kAccessDenied,       false},
    {"read",     0x3F, pc::dos::kGeneralFailure,     false},
    {"close",    0x3E, pc::dos::kInvalidHandle,      true},
    {"create",   0x3C, pc::dos::kAccessDenied,       false},
    {"write",    0x40, pc::dos::kGeneralFailure,     false},
    {"seek",     0x42, pc::dos::kInvalidHandle,      false},
    {"allocate", 0x48, pc::dos::kInsufficientMemory, false},
    // The new record takes the old one's place by a rename; refused, the user is asked to retry.
    {"rename",   0x56, pc::dos::kAccessDenied,       false},
};
// clang-format on

// Every call of each kind from F10 on failing in turn, one run for each, every question answered
// with `answer`: each run ends soundly (ExpectSoundEnd).
void DosFaults::ExpectEveryCallFailingInTurnToEndSoundly(uint16_t answer) {
  const ObservedRun clean = RunScrutiny(std::nullopt, answer);
  ASSERT_TRUE(clean.ended) << clean.stuck_on;
  ASSERT_TRUE(clean.prizes);
  ASSERT_EQ(*clean.prizes, ExpectedPrizes());
  ASSERT_TRUE(clean.saved);
  for (const FaultKind& kind : kFaultKinds) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(kind.name) + " call " + std::to_string(nth) + " after F10 fails");
      Restart();
      const ObservedRun run =
          RunScrutiny(pc::sim::OnNextCall(kind.function, kind.error, nth), answer);
      if (run.faulted_calls < nth) break;  // past the last call of its kind
      EXPECT_EQ(run.failed_calls, 1);
      ExpectSoundEnd(run, clean, kind.silent_save_failure);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST_F(DosFaults, EveryCallFailingInTurnEndsSoundly) {
  ExpectEveryCallFailingInTurnToEndSoundly('N');
}

// From a diskette, with yes to every question: where a retry is offered it is taken, and the one
// failure does not come back, so the retried step goes through.
TEST_F(DosFaults, EveryCallFailingInTurnOnTheDisketteWithEveryRetryTaken) {
  StartFromDiskette();
  ExpectEveryCallFailingInTurnToEndSoundly('S');
}

// The first call of each kind on a file of the scrutiny (from F10 on), failing: the message the
// user sees for it, and how the run ends. Every question is answered no, except where a row
// retries.
struct FirstCallCase {
  const char* name;
  pc::sim::CallFault fault;
  uint16_t answer;
  bool prizes;  // the prize table of the whole combination was shown
  bool new_record_saved;
  std::vector<const char*> messages;  // shown, in any order
};

TEST_F(DosFaults, TheFirstCallOfEachKindFailingShowsItsMessage) {
  const ObservedRun clean = RunScrutiny(std::nullopt, 'N');
  ASSERT_TRUE(clean.prizes);
  const char* kDefective = "COMBINACIÓN DEFECTUOSA. NO SE PUEDE ESCRUTAR";
  const char* kTestFailed = "¡ ERROR EN LA COMBINACION A ESCRUTAR !";
  const char* kCountFailed = "ERROR: NO SE PUDO REALIZADR EL ESCRUTINIO.";
  using namespace pc::dos;
  using pc::sim::OnFile;
  constexpr const char* kPar = "COMB_1X2.PAR";
  constexpr const char* kNewRecord = "JORNADA.$$$";  // written aside, then renamed over the old
  // clang-format off
  const FirstCallCase cases[] = {
      // The test finds no PAR file (a path error) and says nothing; the count opens it again,
      // but scores nothing that was not tested: the scrutiny fails, and the record is saved.
      {"open of the PAR file",     OnFile(0x3D, kPar, kAccessDenied),         'N', false, true,
       {kCountFailed}},
      {"read of the PAR file",     OnFile(0x3F, kPar, kGeneralFailure),       'N', false, true,
       {"ERROR :  Error de lectura de fichero", kTestFailed, kDefective}},
      {"close of the PAR file",    OnFile(0x3E, kPar, kInvalidHandle),        'N', true,  true,
       {}},
      {"size of the PAR file",     OnFile(0x42, kPar, kInvalidHandle),        'N', true,  true,
       {}},
      // The busy box cannot save the screen beneath it and goes on without. A memory call works
      // on no file: the first one from F10 is the box's.
      {"memory for the busy box",  pc::sim::OnNextCall(0x48, kInsufficientMemory), 'N', true, true,
       {"ERROR : Fallo en reserva de memoria"}},
      {"create of the new record", OnFile(0x3C, kNewRecord, kAccessDenied),   'N', true,  false,
       {"ERROR :  Acceso a fichero denegado", "¿ Reintentar ?"}},
      {"create retried",           OnFile(0x3C, kNewRecord, kAccessDenied),   'S', true,  true,
       {"ERROR :  Acceso a fichero denegado", "¿ Reintentar ?"}},
      {"write of the new record",  OnFile(0x40, kNewRecord, kGeneralFailure), 'N', true,  false,
       {"ERROR :  Error de escritura en disco"}},
      // The rename asks what a denied create asks; no keeps the old record.
      {"rename of the new record", OnFile(0x56, kNewRecord, kAccessDenied),   'N', true,  false,
       {"ERROR :  Acceso a fichero denegado", "¿ Reintentar ?"}},
      {"rename retried",           OnFile(0x56, kNewRecord, kAccessDenied),   'S', true,  true,
       {"ERROR :  Acceso a fichero denegado", "¿ Reintentar ?"}},
  };
  // clang-format on
  for (const FirstCallCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    const ObservedRun run = RunScrutiny(c.fault, c.answer);
    EXPECT_EQ(run.failed_calls, 1) << "the fault met no call of its kind";
    ExpectSoundEnd(run, clean, false);
    if (::testing::Test::HasFatalFailure()) return;
    for (const char* message : c.messages) EXPECT_TRUE(run.Saw(message)) << message;
    if (c.messages.empty()) {
      EXPECT_FALSE(run.Saw("ERROR"));
    }
    EXPECT_EQ(run.prizes.has_value(), c.prizes);
    EXPECT_EQ(run.saved->winning == clean.saved->winning, c.new_record_saved);
  }
}

// Started from a diskette, a combination file that is not found is asked for again: yes retries
// the open (the user has put the diskette back), no gives up the scrutiny.
TEST_F(DosFaults, AFileNotFoundOnTheDisketteIsAskedForAndYesRetries) {
  StartFromDiskette();
  const ObservedRun clean = RunScrutiny(std::nullopt, 'N');
  ASSERT_TRUE(clean.prizes);
  const char* kNotFound = "Fichero no encontrado : A:\\COMB_1X2.000";
  struct Case {
    const char* name;
    uint16_t answer;
    bool prizes;
  };
  const Case cases[] = {{"yes retries", 'S', true}, {"no gives up", 'N', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    const ObservedRun run =
        RunScrutiny(pc::sim::OnFile(0x3D, "COMB_1X2.000", pc::dos::kFileNotFound), c.answer);
    ExpectSoundEnd(run, clean, false);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(run.Saw(kNotFound));
    EXPECT_TRUE(run.Saw("¿ REINTENTAR ?"));
    EXPECT_EQ(run.prizes.has_value(), c.prizes);
  }
}

// The start, with each of its DOS calls failing in turn (counted from power-on, up to the first
// key the grid waits for): the program ends at once, having told the user why, or goes on to
// editing; either way the matchday record on the disk keeps its matchday and its clubs.
TEST_F(DosFaults, EveryCallOfTheStartFailingInTurnKeepsTheMatchday) {
  const app::MatchdayRecord old_record = testing_support::SampleMatchday();
  for (const FaultKind& kind : kFaultKinds) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(kind.name) + " call " + std::to_string(nth) + " of the start fails");
      Restart();
      pc_.InjectFault({kind.function, nth, kind.error});
      std::optional<int> calls_at_editing;
      ObservedRun run;
      for (int i = 0; i < kMostDialogs; ++i) {
        pc_.Add(pc_.Do([&] {
          run.screens.push_back(WholeScreen());
          const bool editing = run.screens.back().find(kEditingLegend) != std::string::npos;
          if (editing && !calls_at_editing) calls_at_editing = pc_.DosCalls(kind.function);
          pc::keyboard::PressKey(KeyWordOf(editing ? engine::KEY_ESC : 'N'));
        }));
      }
      try {
        run.ended = RunProgram().has_value();
      } catch (const ScriptExhausted& stuck) {
        run.stuck_on = stuck.what();
      }
      if (calls_at_editing && *calls_at_editing < nth) break;  // the start made fewer calls
      SCOPED_TRACE("the dialogs seen:\n" + run.Dialogs());
      ASSERT_TRUE(run.ended) << "the program did not end; it waited on\n" << run.stuck_on;
      EXPECT_EQ(pc::dos::OpenFileHandles(), 0) << "a file was left open";
      if (!calls_at_editing) {
        EXPECT_TRUE(run.Saw("ERROR")) << "the program ended without a word";
      }
      const std::optional<app::MatchdayRecord> saved = SavedRecord();
      ASSERT_TRUE(saved) << "the matchday record was lost";
      // A record that does not open (it is opened for reading only) counts as absent: the
      // defaults serve and are written at the end. Only an open can make it look so.
      const app::MatchdayRecord defaults;
      const bool taken_as_absent = kind.function == 0x3D && calls_at_editing &&
                                   saved->matchday == defaults.matchday &&
                                   saved->club_names == defaults.club_names;
      if (!taken_as_absent) {
        EXPECT_EQ(saved->matchday, old_record.matchday) << "the matchday was lost";
        EXPECT_EQ(saved->club_names, old_record.club_names) << "the clubs were lost";
      }
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
