#pragma once
// The host's own file functions, as the tool uses them: reading a file of the combination whose
// name may differ in case (copied from a DOS diskette), and writing a set of files beside their
// final place so that a failed write leaves nothing half written.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pc/posix/unique_fd.h"

namespace comb1x2 {

// The file of that name in the folder: the exact name, else one that differs only in case.
std::filesystem::path FindFile(const std::filesystem::path& folder, const std::string& name);

// Why a host file operation failed, in Spanish.
std::string SystemErrorText(int error);

struct OpenedFile {
  pc::posix::UniqueFd descriptor;
  uint64_t size = 0;
  int error = 0;  // why the open failed
};
// Opens for reading without blocking and takes the size; anything but a regular file is refused.
// false with the reason.
bool OpenForReading(const std::filesystem::path& file, OpenedFile& opened, std::string& reason);
// The file of that name in the folder (as FindFile finds it), opened for reading.
bool OpenInFolder(const std::filesystem::path& folder, const std::string& name, OpenedFile& opened,
                  std::string& reason);
// Reads `bytes` bytes from the start into the buffer. Pre: bytes <= buffer size.
bool ReadExactly(const OpenedFile& opened, std::span<uint8_t> buffer, std::string& reason);
void Close(OpenedFile& opened);

// Up to `limit` bytes of the file from its start, and its whole size.
bool ReadFilePrefix(const std::filesystem::path& file, uint64_t limit, std::vector<uint8_t>& bytes,
                    uint64_t& size, std::string& reason);

}  // namespace comb1x2
