#pragma once
// The folder of a syndicate member who keeps every matchday apart: a path of a given number of
// characters (ñ counts as one), with blanks and ñ in its names.
#include <filesystem>

namespace testing_support {

// base/quinielas de la peña/temporada 2024-2025/jornada 23/Peña xxx…, the whole path
// `characters` long; the base must leave room for it.
std::filesystem::path LongFolder(const std::filesystem::path& base, size_t characters);

}  // namespace testing_support
