/*
 * Builds a path of a wanted length by padding its last folder name.
 */
#include "support/long_folder.h"

#include <string>

namespace testing_support {
namespace {

size_t CharactersOf(const std::string& utf8) {
  size_t n = 0;
  // UTF-8 continuation bytes read 10xxxxxx; skipping them counts ñ, two bytes, once.
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::filesystem::path LongFolder(const std::filesystem::path& base, size_t characters) {
  const std::filesystem::path folder =
      base / "quinielas de la peña" / "temporada 2024-2025" / "jornada 23";
  const std::string last = "Peña ";
  // The 1 is the separator before the last name.
  const size_t used = CharactersOf(folder.string()) + 1 + CharactersOf(last);
  return folder / (last + std::string(characters > used ? characters - used : 0, 'x'));
}

}  // namespace testing_support
