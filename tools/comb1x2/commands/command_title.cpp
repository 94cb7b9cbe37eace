// comb1x2 title: writes the folder's PERSCOP.1X2, the title picture the program shows at start
// and the text of its status line.
#include <optional>
#include <ostream>

#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/host_files.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/text/dos_text.h"
#include "comb1x2/text/title_picture.h"
#include "pc/text/cp850.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPersonalName = "PERSCOP.1X2";
// Bounds the title text given by the user, not PERSCOP.1X2, which is read up to its own fixed
// size.
constexpr size_t kTitleFileLimit = 64 * 1024;

// Takes exactly two digits in either case, with no prefix: "1F" is 1 * 16 + 15 = 31, while "F" and
// "0x1F" give nullopt.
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

// What the folder's file holds now; `present` false where there is none, or one the program
// ignores (under 4080 bytes). A file that cannot be read is refused: replacing it would lose
// what nobody saw.
bool PresentScreen(const fs::path& file, app::PersonalScreenFile& screen, bool& present,
                   std::string& reason) {
  // Set first, so that each early return of true below reports that there is no usable file.
  present = false;
  std::error_code error;
  // symlink_status looks at the link itself. A link whose target is gone therefore counts as
  // present and goes on to the read, instead of being taken for a free name and replaced.
  if (!fs::exists(fs::symlink_status(file, error))) return true;
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  if (!ReadFilePrefix(file, app::kPersonalFileBytes, bytes, size, reason)) return false;
  if (bytes.size() < app::kPersonalFileBytes) return true;
  // The read limit and the test above leave exactly kPersonalFileBytes here, as the fixed-extent
  // span requires. Any bytes past that in a longer file are not looked at.
  screen = app::DecodePersonalScreen(
      std::span<const uint8_t, app::kPersonalFileBytes>(bytes.data(), bytes.size()));
  present = true;
  return true;
}

// The rows of the picture the program shows, as UTF-8 text without their trailing blanks, and
// the status-line text.
std::string ScreenText(const app::PersonalScreenFile& screen) {
  std::string text;
  if (app::PictureIsBlank(screen.picture)) {
    text = "(título en blanco)\n";
  } else {
    for (size_t row = 0; row < app::kShownPictureRows; ++row) {
      std::string cells;
      // Each cell takes two bytes and only the first, the character, is wanted. The row step is
      // the full width of the picture, kPictureColumns, although fewer columns may be shown; using
      // the shown width as the step would shift each row after the first.
      for (size_t column = 0; column < app::kShownPictureColumns; ++column)
        cells += static_cast<char>(screen.picture[(row * app::kPictureColumns + column) * 2]);
      // For a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
      // row is erased and an empty line is written. For "AB  " it returns 1 and the erase starts
      // at 2. Trimming comes before the conversion, while one byte is still one cell.
      cells.erase(cells.find_last_not_of(' ') + 1);
      text += pc::cp850::ToUtf8(cells) + "\n";
    }
  }
  const std::string status = FieldText(screen.status);
  return text +
         (status.empty() ? "Línea de estado: (ninguna)\n" : "Línea de estado: " + status + "\n");
}

// The check of the --colour row; it is what allows RunTitle to dereference HexByte without a test.
std::string CheckColour(const std::string& value) {
  return HexByte(value) ? "" : "--colour lleva dos cifras hexadecimales: " + value;
}

// Works in two halves. First the options and the title text become a status and a picture, with no
// access to the folder. Then, under the lock, the present file is read, the given parts replace
// their counterparts and the whole file is written again. With neither a title, --blank nor
// --status it prints what the file holds.
int RunTitle(const CommandLine& line, const ToolStreams& io) {
  const bool has_text = line.words.size() == 2;
  const bool has_status = line.Has("--status");
  const bool blank = line.Has("--blank");
  if (blank && has_text) return UsageError(io, "title", "--blank no lleva el texto del título");
  TitleLayout layout;
  layout.left = line.Has("--left");
  if (line.Has("--colour")) layout.attribute = *HexByte(line.Value("--colour"));
  StatusText status;
  if (has_status) {
    status = ToStatusText(line.Value("--status"));
    if (!status.refusal.empty()) return Refused(io, status.refusal);
  }
  // Left empty, it means that the picture in the file is to be kept. --blank and a title text are
  // never given together here, so at most one of the next two branches sets it.
  std::optional<std::array<uint8_t, app::kPictureBytes>> picture;
  if (blank) picture = BlankPicture(layout.attribute);
  if (has_text) {
    const std::string& name = line.words[1];
    std::string text, reason;
    if (!ReadTextInput(name, io.in, kTitleFileLimit, text, reason)) return Refused(io, reason);
    const TitlePicture title = DrawTitle(text, layout);
    if (!title.refusal.empty())
      return Refused(io, (name == "-" ? "título" : name) + ": " + title.refusal);
    picture = title.picture;
    // A blank title is accepted, with a notice that goes to io.err so that it does not mix with
    // the command's output.
    if (app::PictureIsBlank(*picture))
      io.err << "comb1x2: el título está en blanco: el programa solo mostrará la línea de estado\n";
  }

  const fs::path folder = line.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;
  // What the file holds is read under the lock the title is written under (see matchday).
  std::string reason;
  // Taken after the title text has been read, so waiting on standard input does not hold up others
  // who want the folder.
  FolderLock lock;
  if (!LockFolderForWriting(folder, lock, reason)) return Refused(io, reason);
  const fs::path file = FindFile(folder, kPersonalName);
  app::PersonalScreenFile screen;
  // The starting point where there is no usable file: --status alone then writes its text with a
  // blank title. PresentScreen overwrites it when the file holds a screen.
  screen.picture = BlankPicture(layout.attribute);
  bool present = false;
  if (!PresentScreen(file, screen, present, reason)) return Refused(io, reason);
  if (!picture && !has_status) {  // nothing to change: what the file holds
    if (!present)
      return Refused(io, "no hay " + std::string(kPersonalName) + " en " + folder.string());
    io.out << ScreenText(screen);
    return kExitDone;
  }
  // What is not given stays as the file has it.
  if (picture) screen.picture = *picture;
  if (has_status) screen.status = status.bytes;
  const auto bytes = app::EncodePersonalScreen(screen);
  // The name is the one FindFile returned and not kPersonalName, so the file that was read is the
  // one replaced. The lock already held is passed on to the write.
  if (!WriteFilesBeside(lock, folder, {{file.filename().string(), bytes}}, reason))
    return Refused(io, reason);
  return kExitDone;
}

constexpr OptionRow kTitleOptions[] = {
    {.name = "--colour", .value = "HH", .check = CheckColour},
    {.name = "--left"},
    {.name = "--status", .value = "TEXTO"},
    {.name = "--blank"},
};

}  // namespace

extern const CommandForm kTitleCommand = {
    .name = "title",
    .run = RunTitle,
    .words = "DIR [FICHERO|-]",
    .word_count = {1, 2, "indique un directorio y, si acaso, el texto del título"},
    .options = kTitleOptions,
    .summary = "escribe PERSCOP.1X2: la pantalla de título y la línea de estado",
    .about =
        "Escribe DIR/PERSCOP.1X2, la pantalla de título que el programa enseña al empezar hasta\n"
        "que se pulsa una tecla, y el texto de su línea de estado.\n"
        "FICHERO (o '-', la entrada estándar) es el título en UTF-8: hasta 23 líneas de hasta 78\n"
        "caracteres, centradas en la pantalla (--left: desde la izquierda), en un solo color,\n"
        "--colour HH (dos cifras hexadecimales, fondo y letra; 1F, blanco sobre azul, si no).\n"
        "--status TEXTO (hasta 78 caracteres) sustituye al título del programa en la línea de\n"
        "estado; sin --status se guarda el texto que ya tenía el fichero, y solo con --status se\n"
        "guarda su título. --blank escribe un título en blanco: el programa cambia entonces solo\n"
        "la línea de estado. Sin FICHERO, --status ni --blank, escribe el título que tiene\n"
        "PERSCOP.1X2 (sus 23 filas, como texto) y su línea de estado.\n",
};

}  // namespace comb1x2
