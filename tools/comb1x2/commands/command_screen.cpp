// comb1x2 screen: the program's screen dump (dibu.dib) as text, in colour, or as a page.
#include <ostream>

#include "comb1x2/combination/host_files.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/text/screen_dump.h"

namespace comb1x2 {
namespace {

// The word and the options come in already parsed, and word_count in the form below asks for
// exactly one FICHERO, which is why words[0] is read without a test. Output starts only after the
// dump has been accepted, so a refused file leaves io.out empty.
int RunScreen(const CommandLine& line, const ToolStreams& io) {
  if (line.Has("--ansi") && line.Has("--html"))
    return UsageError(io, "screen", "--ansi y --html no van juntas");
  const std::filesystem::path file = line.words[0];
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  std::string reason;
  // Asks for one byte more than a dump holds. Cut at kDumpBytes, a longer file would look like an
  // exact dump; with the extra byte its length gives it away.
  if (!ReadFilePrefix(file, kDumpBytes + 1, bytes, size, reason)) return Refused(io, reason);
  const std::optional<ScreenCells> cells = ReadScreenDump(bytes);
  if (!cells)
    return Refused(io, file.string() + " no es un volcado de pantalla: tiene " +
                           std::to_string(size) + " bytes y no 4000");
  // --ansi and --html cannot both be set here, since the pair was turned down at the top. With
  // neither, the plain text is written.
  if (line.Has("--html"))
    io.out << DumpHtml(*cells, file.filename().string());
  else
    io.out << (line.Has("--ansi") ? DumpAnsi(*cells) : DumpText(*cells));
  return kExitDone;
}

constexpr OptionRow kScreenOptions[] = {
    {.name = "--ansi", .help = "con los colores del PC, para un terminal"},
    {.name = "--html", .help = "como una página, con los colores del PC"},
};

}  // namespace

// A const at namespace scope is local to its file unless it is declared extern, and the command
// table needs this one from outside.
extern const CommandForm kScreenCommand = {
    .name = "screen",
    .run = RunScreen,
    .words = "FICHERO",
    .word_count = {1, 1, "indique el volcado de pantalla"},
    .options = kScreenOptions,
    .summary = "escribe como texto la pantalla que guarda Alt+F9 (dibu.dib)",
    .about =
        "FICHERO es un volcado de pantalla del programa, el dibu.dib que escribe Alt+F9 en la\n"
        "carpeta actual: 25 filas de 80 caracteres con sus colores. Lo escribe como texto UTF-8\n"
        "(sin los blancos del final de cada fila).\n",
};

}  // namespace comb1x2
