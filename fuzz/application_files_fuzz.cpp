// The files a syndicate member's diskette brings beside the program, JORNADA.1X2 and PERSCOP.1X2,
// of any size and content: the whole program starts on them, shows them, and ends with ESC.
// Besides never crashing or hanging: the program ends normally, the matchday record it writes
// back is the one it read (or the defaults, for a file too short for a record), and no
// half-written record stays behind.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/matchday_record.h"
#include "app/startup.h"
#include "engine/events.h"
#include "fuzz_input.h"
#include "fuzz_machine.h"
#include "pc/sim/simulated_pc.h"
#include "scrutiny/core/mismatch_table.h"
#include "support/combination_fixtures.h"
#include "support/fresh_program.h"

// Input: flags (u8: bit 0 JORNADA.1X2 is there, bit 1 PERSCOP.1X2 is there, bit 2 JORNADA.1X2 is
// read-only), the length of JORNADA.1X2 (u16), its bytes, then the rest of the input is
// PERSCOP.1X2.

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kWithMatchday = 1;
constexpr uint8_t kWithPersonalScreen = 2;
constexpr uint8_t kReadOnlyMatchday = 4;

void Fail(const char* what) {
  std::fprintf(stderr, "application files: %s\n", what);
  std::abort();
}

// What the program must leave: the record it read (the file's first 620 bytes), or the defaults
// when there was none; a read-only file, whose replacement the user declined, as it was.
std::vector<uint8_t> ExpectedRecord(bool present, bool read_only,
                                    std::span<const uint8_t> jornada) {
  if (present && read_only) return {jornada.begin(), jornada.end()};
  if (present && jornada.size() >= app::kMatchdayRecordBytes)
    return {jornada.begin(), jornada.begin() + app::kMatchdayRecordBytes};
  const auto defaults = app::EncodeMatchday(app::MatchdayRecord{});
  return {defaults.begin(), defaults.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputBytes in{std::span<const uint8_t>(data, size)};
  const uint8_t flags = fuzzing::TakeByte(in);
  const std::span<const uint8_t> jornada = fuzzing::TakeBytes(in, fuzzing::TakeWord(in));
  const std::span<const uint8_t> perscop = in.rest;

  pc::sim::SimulatedPc machine;
  fuzzing::PowerOnForInput(machine);
  const fs::path folder = fs::path(machine.HostFolder('C')) / "PENA";
  // This input's files and nothing of the last one's; the table is the same for every input.
  for (const char* name : {"JORNADA.1X2", "JORNADA.$$$", "PERSCOP.1X2"}) fs::remove(folder / name);
  if (!fs::exists(folder / "COMBIMAT.1X2"))
    testing_support::WriteBytes(folder / "COMBIMAT.1X2", scrutiny::StandardMismatchTable());
  const bool with_matchday = (flags & kWithMatchday) != 0;
  const bool read_only = with_matchday && (flags & kReadOnlyMatchday) != 0;
  if (with_matchday) testing_support::WriteBytes(folder / "JORNADA.1X2", jornada);
  if (read_only) fs::permissions(folder / "JORNADA.1X2", fs::perms::owner_read);
  if (flags & kWithPersonalScreen) testing_support::WriteBytes(folder / "PERSCOP.1X2", perscop);

  // A key for the personal screen, if it shows (else the grid rings its bell), then ESC ends;
  // no when asked whether to retry replacing a read-only record.
  machine.Script({pc::sim::Key('Z'), pc::sim::Key(engine::KEY_ESC), pc::sim::Key('N')});
  if (!pc::sim::Run(app::Start)) Fail("the program did not end");
  const std::vector<uint8_t> written = testing_support::ReadBytes(folder / "JORNADA.1X2");
  const std::vector<uint8_t> expected = ExpectedRecord(with_matchday, read_only, jornada);
  if (written != expected) {
    size_t at = 0;
    while (at < written.size() && at < expected.size() && written[at] == expected[at]) ++at;
    std::fprintf(stderr, "%zu bytes written, %zu expected, first difference at %zu\n%s",
                 written.size(), expected.size(), at, pc::sim::ScreenPicture().c_str());
    Fail("the matchday record written back is not the one read");
  }
  if (fs::exists(folder / "JORNADA.$$$")) Fail("a half-written record stayed behind");
  return 0;
}
