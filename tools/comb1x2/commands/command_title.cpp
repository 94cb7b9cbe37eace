// comb1x2 title: writes the folder's PERSCOP.1X2, the title picture the program shows at start
// and the text of its status line.
#include <ostream>

#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/host_files.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/text/dos_text.h"
#include "comb1x2/text/title_picture.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPersonalName = "PERSCOP.1X2";
constexpr size_t kTitleFileLimit = 64 * 1024;

std::optional<uint8_t> HexByte(const std::string& text) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() != 2 || digit(text[0]) < 0 || digit(text[1]) < 0) return std::nullopt;
  return static_cast<uint8_t>(digit(text[0]) * 16 + digit(text[1]));
}

// The status-line text the folder's file already has, so that a new picture keeps it; none where
// there is no file or one the program ignores (under 4080 bytes). A file that cannot be read is
// refused: replacing it would lose a text nobody saw.
bool PresentStatus(const fs::path& file, std::array<uint8_t, app::kStatusTextBytes>& status,
                   std::string& reason) {
  status = {};
  std::error_code error;
  if (!fs::exists(fs::symlink_status(file, error))) return true;
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  if (!ReadFilePrefix(file, app::kPersonalFileBytes, bytes, size, reason)) return false;
  if (bytes.size() < app::kPersonalFileBytes) return true;
  status = app::DecodePersonalScreen(
               std::span<const uint8_t, app::kPersonalFileBytes>(bytes.data(), bytes.size()))
               .status;
  return true;
}

}  // namespace

int RunTitle(const Arguments& arguments, const ToolStreams& io) {
  const SplitArguments split = Split(arguments, {"--colour", "--status"}, {"--left"});
  if (split.help) return ShowUsage(io, "title");
  if (!split.error.empty()) return UsageError(io, "title", split.error);
  if (split.words.empty() || split.words.size() > 2)
    return UsageError(io, "title", "indique un directorio y el texto del título");
  const bool has_text = split.words.size() == 2;
  const bool has_status = split.options.contains("--status");
  if (!has_text && !has_status)
    return UsageError(io, "title", "indique el texto del título o --status");
  TitleLayout layout;
  layout.left = split.options.contains("--left");
  if (split.options.contains("--colour")) {
    const auto attribute = HexByte(*split.options.at("--colour"));
    if (!attribute)
      return UsageError(
          io, "title", "--colour lleva dos cifras hexadecimales: " + *split.options.at("--colour"));
    layout.attribute = *attribute;
  }
  StatusText status;
  if (has_status) {
    status = ToStatusText(*split.options.at("--status"));
    if (!status.refusal.empty()) return Refused(io, status.refusal);
  }
  app::PersonalScreenFile screen;
  screen.picture = BlankPicture(layout.attribute);
  if (has_text) {
    const std::string& name = split.words[1];
    std::string text, reason;
    if (!ReadTextInput(name, io.in, kTitleFileLimit, text, reason)) return Refused(io, reason);
    const TitlePicture title = DrawTitle(text, layout);
    if (!title.refusal.empty())
      return Refused(io, (name == "-" ? "título" : name) + ": " + title.refusal);
    screen.picture = title.picture;
    if (app::PictureIsBlank(screen.picture))
      io.err << "comb1x2: el título está en blanco: el programa solo mostrará la línea de estado\n";
  }

  const fs::path folder = split.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;
  // The status kept is read under the lock the title is written under (see matchday).
  std::string reason;
  FolderLock lock;
  if (!LockFolderForWriting(folder, lock, reason)) return Refused(io, reason);
  const fs::path file = FindFile(folder, kPersonalName);
  if (has_status)
    screen.status = status.bytes;
  else if (!PresentStatus(file, screen.status, reason))
    return Refused(io, reason);
  const auto bytes = app::EncodePersonalScreen(screen);
  if (!WriteFilesBeside(lock, folder, {{file.filename().string(), bytes}}, reason))
    return Refused(io, reason);
  return kExitDone;
}

}  // namespace comb1x2
