// The installation's CONFIGZ.1 and its backup CONFIGZ.1BK as an installer, a disk error or a
// user may leave them: any bytes, either one missing. The lookup of an entry either gives the
// text that the sound table on the disk holds for it, or fails, or ends the program with its
// fatal message; in no case does it hang, write past the caller's 81 bytes, or leave a block
// reserved or a file open.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "app/configuration.h"
#include "app/formats/configuration_table.h"
#include "engine/events.h"
#include "fuzz_input.h"
#include "fuzz_machine.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "pc/sim/simulated_pc.h"
#include "support/combination_fixtures.h"

// Input: the entry (u8), flags (u8: bit 0 CONFIGZ.1 is there, bit 1 CONFIGZ.1BK is there), the
// length of CONFIGZ.1 (u16), its bytes, then the rest of the input is CONFIGZ.1BK.

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kWithConfig = 1;
constexpr uint8_t kWithBackup = 2;
constexpr size_t kDestinationBytes = 81;
// Enough keys for every message a lookup shows: two for a missing file, two for the fatal end.
constexpr int kKeysForMessages = 12;

void Fail(const char* what) {
  std::fprintf(stderr, "configuration: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputBytes in{std::span<const uint8_t>(data, size)};
  const uint16_t entry = fuzzing::TakeByte(in);
  const uint8_t flags = fuzzing::TakeByte(in);
  const std::span<const uint8_t> config = fuzzing::TakeBytes(in, fuzzing::TakeWord(in));
  const std::span<const uint8_t> backup = in.rest;

  pc::sim::SimulatedPc machine;
  fuzzing::PowerOnForInput(machine, "C:\\APP\\PROG.EXE");
  const fs::path folder = fs::path(machine.HostFolder('C')) / "APP";
  fs::remove_all(folder);
  fs::create_directories(folder);
  if (flags & kWithConfig) testing_support::WriteBytes(folder / "CONFIGZ.1", config);
  if (flags & kWithBackup) testing_support::WriteBytes(folder / "CONFIGZ.1BK", backup);
  for (int i = 0; i < kKeysForMessages; ++i) machine.Add(pc::sim::Key(engine::KEY_ENTER));

  // Exactly the caller's 81 bytes, so that a write past them is caught.
  const auto destination = std::make_unique<uint8_t[]>(kDestinationBytes);
  bool found = false;
  const bool ended = pc::sim::Run([&] {
                       found = app::GetConfiguredDirectory(entry, destination.get());
                     }).has_value();
  if (pc::dos::OpenFileHandles() != 0) Fail("a file was left open");
  if (ended) return 0;  // the fatal end: the process is gone, and its memory with it
  if (pc::dos::ArenaBlocksInUse() != 0) Fail("the table's block was left reserved");
  if (!found) return 0;
  const std::vector<uint8_t> on_disk = testing_support::ReadBytes(folder / "CONFIGZ.1");
  if (!app::CheckedEntryCount(on_disk)) Fail("an entry was given from a table that is not sound");
  const auto expected = app::ConfigEntryText(on_disk, entry);
  if (!expected) Fail("an entry beyond the table was given");
  const auto* text = reinterpret_cast<const char*>(destination.get());
  if (::strnlen(text, kDestinationBytes) == kDestinationBytes) Fail("the text has no end");
  if (std::string_view(text) != *expected) Fail("the text is not the table's entry");
  return 0;
}
