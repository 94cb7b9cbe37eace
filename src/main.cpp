// Start-up on the host PC: read the command line, choose the installation, then run the program
// on the PC in it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "pc/host/command_line.h"
#include "pc/host/fallback_keys.h"
#include "pc/host/host_pc.h"
#include "pc/host/installation_choice.h"
#include "scrutiny/core/fast_path.h"

namespace {

// Carries its own newline, because fputs adds none.
constexpr const char* kVersion = "escrutinio 1.0\n";

// The first of three pieces that ShowHelp prints in a row. Its closing empty line separates it
// from the fallback key list that follows.
constexpr const char* kHelp =
    "Uso: escrutinio [CARPETA]\n"
    "     escrutinio --help | --version\n"
    "\n"
    "Comprueba la combinación de una peña: escriba los 15 resultados de la jornada con 1, X y 2\n"
    "(arriba y abajo para moverse), pulse F10 para escrutar, F1 para la ayuda y ESC para salir.\n"
    "\n"
    "Teclas:\n"
    "  1, X, 2     el signo del partido (arriba y abajo para moverse)\n"
    "  F10         escrutar\n"
    "  F1          ayuda\n"
    "  ESC         salir (la jornada se guarda)\n"
    "  Alt+D       en una pregunta, abre la consola ZDOS.MAR de la instalación (exit vuelve)\n"
    "  Alt+F8      el programa de paleta, si la instalación lo tiene\n"
    "  Alt+F9      guarda la pantalla en dibu.dib (comb1x2 screen dibu.dib la muestra)\n"
    "  Alt+F10     muestra la memoria libre\n"
    "\n"
    "Los aciertos de la tabla de premios son los de los partidos 1 a 14; 15 aciertos son 14\n"
    "con el 15 también acertado, y esas columnas cuentan además en 14: con un 15, la tabla\n"
    "suma una columna más de las escrutadas.\n"
    "\n"
    "CARPETA es la instalación: la carpeta de la combinación (COMB_1X2.PAR y sus ficheros),\n"
    "COMBIMAT.1X2, JORNADA.1X2 y, si los hay, PERSCOP.1X2, CONFIGZ.1 y CONFIGZ.1BK. Sin ella,\n"
    "es la carpeta del propio programa si tiene COMBIMAT.1X2 o COMB_1X2.PAR, y si no la carpeta\n"
    "actual.\n"
    "\n";

// What follows the fallback keys in the help.
constexpr const char* kHelpEnd =
    "\n"
    "Variables: ESCDELAY (milisegundos de espera tras un ESC solo, 25 si no se da), NO_COLOR\n"
    "(pantalla monocroma), TERM y COLORTERM (los colores del terminal), ESCRUTINIO_KERNEL\n"
    "(la vía de cálculo: portable, avx2, avx512 o avx512-popcnt; la más ancha si no se da).\n"
    "\n"
    "Estado de salida: 0 fin normal (también tras abandonar el escrutinio con ESC, o tras\n"
    "SIGTERM o SIGHUP); 1 falta COMBIMAT.1X2 o no es válido, la combinación es defectuosa, el\n"
    "escrutinio falló, la configuración (CONFIGZ.1) no sirve, la carpeta no existe o no es una\n"
    "carpeta, o no hay terminal; 2 uso incorrecto.\n";

// The key list sits between the two fixed texts, so it comes from the host module's own string and
// is not repeated here. All of it goes to stdout, since help that was asked for is a normal
// result.
void ShowHelp() {
  std::fputs(kHelp, stdout);
  std::fputs(pc::host::kFallbackKeysHelp, stdout);
  std::fputs(kHelpEnd, stdout);
}

// Adds the program name and the newline, so callers pass the bare message. The text goes through
// %s, so a percent sign in it, from a folder name for example, is printed as it stands.
void Complain(const std::string& what) { std::fprintf(stderr, "escrutinio: %s\n", what.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  std::string complaint;
  // Runs before the arguments are read, so a rejected ESCRUTINIO_KERNEL ends even --help with the
  // bad usage status. An unset variable arrives here as a null pointer.
  if (!scrutiny::ChooseKernelPath(std::getenv("ESCRUTINIO_KERNEL"), complaint)) {
    Complain(complaint);
    return pc::host::kExitBadUsage;
  }
  // Skips the program name. With argc 3 the range is argv+1 to argv+3, two strings; with argc 0
  // both ends are argv and the list is empty instead of running backwards.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const pc::host::HostCommand command = pc::host::ReadCommandLine(arguments);
  switch (command.action) {
    case pc::host::HostCommand::Action::kHelp: ShowHelp(); return 0;
    case pc::host::HostCommand::Action::kVersion: std::fputs(kVersion, stdout); return 0;
    case pc::host::HostCommand::Action::kBadUsage:
      Complain(command.complaint);
      std::fputs("Uso: escrutinio [CARPETA]   (escrutinio --help lo explica)\n", stderr);
      return pc::host::kExitBadUsage;
    // The one action that goes on past the switch; the others return their exit status from it.
    case pc::host::HostCommand::Action::kRun: break;
  }
  // Two fallback candidates go along with the folder from the command line: the one that holds the
  // executable and the working folder.
  const std::filesystem::path executable = pc::host::ThisExecutable();
  const pc::host::InstallationChoice installation = pc::host::ChooseInstallationFolder(
      command.folder, executable.parent_path(), pc::host::WorkingFolder());
  // An empty error text means success, and the folder is used only after this test.
  if (!installation.error.empty()) {
    Complain(installation.error);
    return pc::host::kExitFileError;
  }
  // The exit status of the whole run is whatever RunOnHost returns.
  return pc::host::RunOnHost(pc::MachineConfig{}, app::Start, installation.folder);
}
