#pragma once
// The tool's walk over the files of a combination, with the host's own file functions: the PAR
// file read and its header tested, then every column file sized before it is read, read whole
// into one buffer and handed to the caller. The same walk serves the test, the count and the
// listing; the rules are the library's.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "scrutiny/core/combination_checks.h"
#include "scrutiny/core/seen_file.h"

namespace comb1x2 {

struct HostCombination {
  std::filesystem::path folder;
  std::vector<uint8_t> par;  // as loaded: the bytes any field or checksum can reach
  uint32_t par_size = 0;     // the file's size, mod 2^32
  scrutiny::ParHeader header;
  // Each column file as the test saw it, by index (empty before a test): a later walk over the
  // files reads each again only while it is the same.
  std::vector<scrutiny::SeenFile> seen;
};

// Why a walk stopped: a fault of the combination, or a file that could not be read.
struct WalkStop {
  scrutiny::CombinationFault fault = scrutiny::CombinationFault::kNone;
  std::string reason;  // one line
};

// Reads COMB_1X2.PAR and tests its header.
bool OpenHostCombination(const std::filesystem::path& folder, HostCombination& combination,
                         WalkStop& stop);

// Column file k as read: the columns that count, and the whole file (with any ignored trailing
// columns of the last one).
struct ColumnFile {
  uint32_t k = 0;
  std::span<const uint8_t> columns;
  std::span<const uint8_t> bytes;
};
// Column file k sized, then read whole into the buffer (of kColumnBufferBytes).
bool ReadColumnFile(const HostCombination& combination, uint32_t k, std::vector<uint8_t>& buffer,
                    ColumnFile& file, WalkStop& stop);
// Returning false stops the walk (`stop` filled in). After a test, a file that is no longer the
// one tested stops it too.
using ColumnFileVisitor = std::function<bool(const ColumnFile& file, WalkStop& stop)>;
bool WalkColumnFiles(const HostCombination& combination, const ColumnFileVisitor& visit,
                     WalkStop& stop);

struct CombinationSummary {
  uint32_t files = 0;
  uint32_t columns = 0;  // in the combination, excluded ones included
  uint32_t excluded = 0;
  uint16_t type = 0;
};
// The whole test of the combination, in one pass over the files on `threads` threads; each file
// that passes its test is then visited (FileVisitors of the parallel walk) in the same thread.
// The fault reported is the first in file order, as a walk on one thread finds it.
struct FileVisitors;
bool TestHostCombination(const std::filesystem::path& folder, unsigned threads,
                         const FileVisitors& visitors, HostCombination& combination,
                         CombinationSummary& summary, WalkStop& stop);
// The test alone, on one thread.
bool TestHostCombination(const std::filesystem::path& folder, HostCombination& combination,
                         CombinationSummary& summary, WalkStop& stop);

}  // namespace comb1x2

namespace comb1x2 {

// COMBIMAT.1X2 of the folder, read and checked. false with the reason.
bool LoadHostMismatchTable(const std::filesystem::path& folder, std::vector<uint8_t>& table,
                           std::string& reason);
// The table read first, so that the test and the count can share one pass; where the table is
// refused, a fault of the combination is still the one told (its test on `threads` threads).
bool LoadTableBeforeTheWalk(const std::filesystem::path& folder, unsigned threads,
                            std::vector<uint8_t>& table, std::string& reason);

}  // namespace comb1x2
