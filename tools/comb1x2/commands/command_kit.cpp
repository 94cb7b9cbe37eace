// comb1x2 kit: a member's copy of the organiser's folder, ready to hand out.
#include <filesystem>
#include <ostream>

#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/installation/member_archive.h"
#include "comb1x2/installation/member_copy.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;

// The program that goes into the copy unless one is named: the escrutinio beside this comb1x2.
fs::path ProgramBesideThisTool() {
  // The link /proc/self/exe names the running binary, so the path does not depend on the working
  // directory or on how the tool was called. If the link cannot be read the result is an empty
  // path, which ChooseProgram then rejects as not being a regular file.
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path{} : self.parent_path() / "escrutinio";
}

// symlink_status does not follow links, so a dangling link counts as existing, and is then not a
// directory, which gives false. A folder that cannot be listed also gives false, because is_empty
// returns false on error.
bool EmptyOrMissing(const fs::path& folder) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(folder, error))) return true;
  return fs::is_directory(folder, error) && fs::is_empty(folder, error);
}

// The copy's program: the one named, the one beside this tool, or none. False after the message.
bool ChooseProgram(const CommandLine& line, const ToolStreams& io, CopySource& source) {
  // source.program keeps the value RunKit gave it, and the tool's own folder is not searched.
  if (line.Has("--without-program")) return true;
  source.program =
      line.Has("--program") ? fs::path(line.Value("--program")) : ProgramBesideThisTool();
  std::error_code error;
  // This follows links, so a link to a program is accepted, while a directory, a missing path or
  // the empty path falls through to the refusal.
  if (fs::is_regular_file(source.program, error)) return true;
  Refused(io, "no se encuentra el programa " + source.program.string() +
                  ": use --program RUTA, o --without-program");
  return false;
}

// Where the copy goes may be written: a missing or empty folder, or anything with --force; an
// archive's name where none is, or with --force. False after the message.
bool TargetTakesTheCopy(const CommandLine& line, const ToolStreams& io, const fs::path& target,
                        bool archive) {
  std::error_code error;
  const bool exists = fs::exists(fs::symlink_status(target, error));
  if (archive) {
    // A directory is refused even with --force, which for an archive covers replacing a file and
    // not a folder.
    if (exists && fs::is_directory(target, error)) {
      Refused(io, target.string() + " es un directorio");
      return false;
    }
    if (exists && !line.Has("--force")) {
      Refused(io, target.string() + " ya existe: use --force para sustituirlo");
      return false;
    }
    return true;
  }
  // --force does not help here either: it lifts the demand for an empty folder, not the demand for
  // a folder.
  if (exists && !fs::is_directory(target, error)) {
    Refused(io, target.string() + " no es un directorio");
    return false;
  }
  if (!line.Has("--force") && !EmptyOrMissing(target)) {
    Refused(io, target.string() + " no está vacío: use --force para escribir la copia en él");
    return false;
  }
  return true;
}

// Runs the checks from the command line outwards: option pairs, word count, source folder, target,
// program. The files are then gathered in memory order before either writer is called, so a
// refusal while gathering comes before the copy is written.
int RunKit(const CommandLine& line, const ToolStreams& io) {
  if (line.Has("--without-program") && line.Has("--program"))
    return UsageError(io, "kit", "--program y --without-program no van juntas");
  const bool archive = line.Has("--archive");
  // The table allows one or two words; this ties the count to the form of the copy. One word needs
  // --archive and two words exclude it: "kit DIR" gives false != true and "kit --archive F DIR
  // COPIA" gives true != false, both usage errors.
  if (archive != (line.words.size() == 1))
    return UsageError(io, "kit",
                      archive ? "con --archive no se da COPIA"
                              : "indique el directorio del organizador y el de la copia");
  // words[1] is read without --archive, where the test above has left exactly two words.
  const fs::path target = archive ? fs::path(line.Value("--archive")) : fs::path(line.words[1]);
  CopySource source{line.words[0], {}, ThreadsOf(line)};
  // The order matters for the message: the first check that fails has already written its own, so
  // the status is returned without another.
  if (!FolderExists(io, source.folder) || !TargetTakesTheCopy(line, io, target, archive) ||
      !ChooseProgram(line, io, source))
    return kExitRefused;
  std::vector<CopyFile> files;
  std::string reason;
  if (!GatherMemberCopy(source, files, reason, io.err)) return Refused(io, reason);
  const bool written =
      archive ? WriteMemberArchive(target, files, reason) : WriteMemberCopy(target, files, reason);
  if (!written) return Refused(io, reason);
  io.out << "Copia escrita en " << target.string() << "\n";
  return kExitDone;
}

// The table's within field can say that an option needs another, not that two exclude each other,
// so RunKit tests --program against --without-program itself.
constexpr OptionRow kKitOptions[] = {
    {.name = "--program",
     .value = "RUTA",
     .help = "el programa escrutinio que se pone en la copia"},
    {.name = "--without-program", .help = "la copia sin el programa"},
    {.name = "--force", .help = "escribe la copia en una carpeta que no está vacía"},
    {.name = "--archive", .value = "FICHERO.tar.gz", .help = "la copia en un solo archivo"},
    kThreadsRow,
};

}  // namespace

extern const CommandForm kKitCommand = {
    .name = "kit",
    .run = RunKit,
    .words = "DIR [COPIA]",
    .word_count = {1, 2, "indique el directorio del organizador y el de la copia"},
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
        "sustituye entera; los demás ficheros quedan). Con --archive, en vez de COPIA, escribe la\n"
        "copia en un .tar.gz (tar xzf lo abre en una carpeta de su nombre sin .tar.gz).\n",
};

}  // namespace comb1x2
