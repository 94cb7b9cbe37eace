// comb1x2 kit: a member's copy of the organiser's folder, ready to hand out.
#include <filesystem>
#include <ostream>

#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/installation/member_copy.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;

// The program that goes into the copy unless one is named: the escrutinio beside this comb1x2.
fs::path ProgramBesideThisTool() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path{} : self.parent_path() / "escrutinio";
}

bool EmptyOrMissing(const fs::path& folder) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(folder, error))) return true;
  return fs::is_directory(folder, error) && fs::is_empty(folder, error);
}

int RunKit(const CommandLine& line, const ToolStreams& io) {
  const bool without_program = line.Has("--without-program");
  if (without_program && line.Has("--program"))
    return UsageError(io, "kit", "--program y --without-program no van juntas");
  CopySource source{line.words[0], {}, ThreadsOf(line)};
  const fs::path out = line.words[1];
  if (!FolderExists(io, source.folder)) return kExitRefused;
  std::error_code error;
  if (fs::exists(out, error) && !fs::is_directory(out, error))
    return Refused(io, out.string() + " no es un directorio");
  if (!line.Has("--force") && !EmptyOrMissing(out))
    return Refused(io, out.string() + " no está vacío: use --force para escribir la copia en él");
  if (!without_program) {
    source.program =
        line.Has("--program") ? fs::path(line.Value("--program")) : ProgramBesideThisTool();
    if (!fs::is_regular_file(source.program, error))
      return Refused(io, "no se encuentra el programa " + source.program.string() +
                             ": use --program RUTA, o --without-program");
  }
  std::vector<CopyFile> files;
  std::string reason;
  if (!GatherMemberCopy(source, files, reason) || !WriteMemberCopy(out, files, reason))
    return Refused(io, reason);
  io.out << "Copia escrita en " << out.string() << "\n";
  return kExitDone;
}

constexpr OptionRow kKitOptions[] = {
    {.name = "--program",
     .value = "RUTA",
     .help = "el programa escrutinio que se pone en la copia"},
    {.name = "--without-program", .help = "la copia sin el programa"},
    {.name = "--force", .help = "escribe la copia en una carpeta que no está vacía"},
    kThreadsRow,
};

}  // namespace

extern const CommandForm kKitCommand = {
    .name = "kit",
    .run = RunKit,
    .words = "DIR COPIA",
    .word_count = {2, 2, "indique el directorio del organizador y el de la copia"},
    .options = kKitOptions,
    .summary = "la copia de un socio: combinación, ficheros, CONFIGZ.1 y el programa",
    .about =
        "Escribe en COPIA la copia de un socio de la carpeta DIR del organizador: la combinación\n"
        "(si check la da por buena), COMBIMAT.1X2, JORNADA.1X2 y PERSCOP.1X2 si DIR los tiene,\n"
        "CONFIGZ.1 y CONFIGZ.1BK (los de DIR si los tiene y son válidos; si no, la tabla de una\n"
        "instalación: entradas 0 a 5 C:\\ESCRUTIN\\, la 6 C:\\ESCRUTIN\\DOS\\), DOS/ZDOS.MAR "
        "(abre\n"
        "una consola con Alt+D), el programa escrutinio y LEEME.txt (cómo empezar y las teclas).\n"
        "El programa es el que está junto a comb1x2, salvo --program RUTA. COPIA se crea si no\n"
        "existe; si existe y no está vacía, solo con --force (la combinación anterior se\n"
        "sustituye entera; los demás ficheros quedan).\n",
};

}  // namespace comb1x2
