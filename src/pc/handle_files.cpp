/*
 * Keeps a path for each handle in a table indexed by handle number, ignoring handles past its end.
 */
#include "pc/handle_files.h"

#include <array>
#include <string>

#include "pc/dos_files.h"

namespace pc::dos {
namespace {

std::array<std::string, kHandleCount> files;

}  // namespace

void NameHandle(uint16_t handle, std::string_view path) {
  if (handle < files.size()) files[handle] = path;
}

void ForgetHandle(uint16_t handle) {
  if (handle < files.size()) files[handle].clear();
}

// The view points into the table, so it holds only until that entry changes.
std::string_view FileOfHandle(uint16_t handle) {
  return handle < files.size() ? std::string_view(files[handle]) : std::string_view();
}

void ForgetEveryHandle() {
  for (std::string& f : files) f.clear();
}

}  // namespace pc::dos
