// comb1x2 title: writes the folder's PERSCOP.1X2, the title picture the program shows at start
// and the text of its status line.
#include <ostream>

#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/host_files.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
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

std::string CheckColour(const std::string& value) {
  return HexByte(value) ? "" : "--colour lleva dos cifras hexadecimales: " + value;
}

int RunTitle(const CommandLine& line, const ToolStreams& io) {
  const bool has_text = line.words.size() == 2;
  const bool has_status = line.Has("--status");
  if (!has_text && !has_status)
    return UsageError(io, "title", "indique el texto del título o --status");
  TitleLayout layout;
  layout.left = line.Has("--left");
  if (line.Has("--colour")) layout.attribute = *HexByte(line.Value("--colour"));
  StatusText status;
  if (has_status) {
    status = ToStatusText(line.Value("--status"));
    if (!status.refusal.empty()) return Refused(io, status.refusal);
  }
  app::PersonalScreenFile screen;
  screen.picture = BlankPicture(layout.attribute);
  if (has_text) {
    const std::string& name = line.words[1];
    std::string text, reason;
    if (!ReadTextInput(name, io.in, kTitleFileLimit, text, reason)) return Refused(io, reason);
    const TitlePicture title = DrawTitle(text, layout);
    if (!title.refusal.empty())
      return Refused(io, (name == "-" ? "título" : name) + ": " + title.refusal);
    screen.picture = title.picture;
    if (app::PictureIsBlank(screen.picture))
      io.err << "comb1x2: el título está en blanco: el programa solo mostrará la línea de estado\n";
  }

  const fs::path folder = line.words[0];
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

constexpr OptionRow kTitleOptions[] = {
    {.name = "--colour", .value = "HH", .check = CheckColour},
    {.name = "--left"},
    {.name = "--status", .value = "TEXTO"},
};

}  // namespace

extern const CommandForm kTitleCommand = {
    .name = "title",
    .run = RunTitle,
    .words = "DIR [FICHERO|-]",
    .word_count = {1, 2, "indique un directorio y el texto del título"},
    .options = kTitleOptions,
    .summary = "escribe PERSCOP.1X2: la pantalla de título y la línea de estado",
    .about =
        "Escribe DIR/PERSCOP.1X2, la pantalla de título que el programa enseña al empezar hasta\n"
        "que se pulsa una tecla, y el texto de su línea de estado.\n"
        "FICHERO (o '-', la entrada estándar) es el título en UTF-8: hasta 23 líneas de hasta 78\n"
        "caracteres, centradas en la pantalla (--left: desde la izquierda), en un solo color,\n"
        "--colour HH (dos cifras hexadecimales, fondo y letra; 1F, blanco sobre azul, si no).\n"
        "--status TEXTO (hasta 78 caracteres) sustituye al título del programa en la línea de\n"
        "estado; sin --status se guarda el texto que ya tenía el fichero. Solo con --status, sin\n"
        "FICHERO, la pantalla queda en blanco y el programa cambia solo la línea de estado.\n",
};

}  // namespace comb1x2
