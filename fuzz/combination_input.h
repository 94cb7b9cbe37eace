#pragma once
// How a fuzzer's input becomes the files of a combination, and how a combination becomes such an
// input again (for the seed corpus). A full column file is 65,280 bytes, far more than a mutated
// input should carry, so a file is given by its size and a pattern repeated over it:
//   par length (u16), the PAR file's bytes, then for each column file 000, 001, ... (at most
//   kFuzzedColumnFiles): shape (u8), size (u16), pattern length (u16), the pattern.
//   shape % 4: 0 a full file; 1 `size` bytes; 2 no such file; 3 `size` + 65,280 bytes.
#include <cstdint>
#include <optional>
#include <vector>

#include "comb1x2/combination/combination_builder.h"
#include "fuzz_input.h"
#include "scrutiny/core/combination_format.h"

namespace fuzzing {

inline constexpr size_t kFuzzedColumnFiles = 4;

enum FileShape : uint8_t { kFullFile = 0, kSizedFile = 1, kNoFile = 2, kOversizedFile = 3 };

struct FuzzedCombination {
  std::vector<uint8_t> par;
  std::vector<std::optional<std::vector<uint8_t>>> column_files;  // nothing: no such file
};

inline std::vector<uint8_t> Repeated(std::span<const uint8_t> pattern, size_t size) {
  std::vector<uint8_t> bytes(size, 0);
  if (!pattern.empty())
    for (size_t i = 0; i < size; ++i) bytes[i] = pattern[i % pattern.size()];
  return bytes;
}

inline FuzzedCombination DecodeCombinationInput(InputBytes in) {
  FuzzedCombination combination;
  const auto par = TakeBytes(in, TakeWord(in));
  combination.par.assign(par.begin(), par.end());
  while (!in.rest.empty() && combination.column_files.size() < kFuzzedColumnFiles) {
    const uint8_t shape = TakeByte(in) % 4;
    const size_t size = TakeWord(in);
    const auto pattern = TakeBytes(in, TakeWord(in));
    switch (shape) {
      case kFullFile:
        combination.column_files.push_back(Repeated(pattern, scrutiny::kFullFileBytes));
        break;
      case kSizedFile: combination.column_files.push_back(Repeated(pattern, size)); break;
      case kNoFile: combination.column_files.push_back(std::nullopt); break;
      default:
        combination.column_files.push_back(Repeated(pattern, size + scrutiny::kFullFileBytes));
    }
  }
  return combination;
}

// The shortest pattern whose repetition gives the file, among the lengths that divide a full
// file; the whole file when there is none.
inline std::vector<uint8_t> PatternOf(const std::vector<uint8_t>& file) {
  for (size_t length = 4; length < file.size() && length <= 0xFFFF; length += 4) {
    if (scrutiny::kFullFileBytes % length != 0) continue;
    const std::span<const uint8_t> pattern(file.data(), length);
    if (Repeated(pattern, file.size()) == file) return {pattern.begin(), pattern.end()};
  }
  return file;
}

inline std::vector<uint8_t> EncodeCombinationInput(const comb1x2::CombinationFiles& files) {
  std::vector<uint8_t> out;
  PutWord(out, static_cast<uint16_t>(files.par.size()));
  out.insert(out.end(), files.par.begin(), files.par.end());
  for (const std::vector<uint8_t>& file : files.column_files) {
    const bool full = file.size() == scrutiny::kFullFileBytes;
    out.push_back(full ? kFullFile : kSizedFile);
    PutWord(out, static_cast<uint16_t>(full ? 0 : file.size()));
    const std::vector<uint8_t> pattern = PatternOf(file);
    PutWord(out, static_cast<uint16_t>(pattern.size()));
    out.insert(out.end(), pattern.begin(), pattern.end());
  }
  return out;
}

}  // namespace fuzzing
