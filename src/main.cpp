// Start-up on the host PC: read the command line, choose the installation, then run the program
// on the PC in it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "pc/host/command_line.h"
#include "pc/host/host_pc.h"
#include "pc/host/installation_choice.h"

namespace {

constexpr const char* kVersion = "escrutinio 1.0\n";

constexpr const char* kHelp =
    "Uso: escrutinio [CARPETA]\n"
    "     escrutinio --help | --version\n"
    "\n"
    "Comprueba la combinación de una peña: escriba los 15 resultados de la jornada con 1, X y 2\n"
    "(arriba y abajo para moverse), pulse F10 para escrutar, F1 para la ayuda y ESC para salir.\n"
    "\n"
    "CARPETA es la instalación: la carpeta de la combinación (COMB_1X2.PAR y sus ficheros),\n"
    "COMBIMAT.1X2, JORNADA.1X2 y, si los hay, PERSCOP.1X2, CONFIGZ.1 y CONFIGZ.1BK. Sin ella,\n"
    "es la carpeta del propio programa si tiene COMBIMAT.1X2 o COMB_1X2.PAR, y si no la carpeta\n"
    "actual.\n"
    "\n"
    "Teclas de reserva, para los terminales que se quedan con algunas:\n"
    "  Alt+1 ... Alt+9, Alt+0          F1 ... F9, F10\n"
    "  ESC y luego la cifra            lo mismo, si la cifra llega antes de ESCDELAY ms\n"
    "  Mayús+F8, Mayús+F9, Mayús+F10   Alt+F8, Alt+F9, Alt+F10\n"
    "Para que F10 llegue al programa:\n"
    "  GNOME Terminal: en Preferencias > General, quite la tecla de acceso al menú\n"
    "    («Enable the menu accelerator key (F10 by default)»).\n"
    "  xfce4-terminal: en Preferencias > Avanzado, marque «Disable menu shortcut key (F10 by\n"
    "    default)» (y, para F1, «Disable help window shortcut key (F1 by default)»).\n"
    "\n"
    "Variables: ESCDELAY (milisegundos de espera tras un ESC solo, 25 si no se da), NO_COLOR\n"
    "(pantalla monocroma), TERM y COLORTERM (los colores del terminal).\n"
    "\n"
    "Estado de salida: 0 fin normal; 1 la carpeta no existe o no es una carpeta, o no hay\n"
    "terminal; 2 uso incorrecto.\n";

void Complain(const std::string& what) { std::fprintf(stderr, "escrutinio: %s\n", what.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const pc::host::HostCommand command = pc::host::ReadCommandLine(arguments);
  switch (command.action) {
    case pc::host::HostCommand::Action::kHelp: std::fputs(kHelp, stdout); return 0;
    case pc::host::HostCommand::Action::kVersion: std::fputs(kVersion, stdout); return 0;
    case pc::host::HostCommand::Action::kBadUsage:
      Complain(command.complaint);
      std::fputs("Uso: escrutinio [CARPETA]   (escrutinio --help lo explica)\n", stderr);
      return pc::host::kExitBadUsage;
    case pc::host::HostCommand::Action::kRun: break;
  }
  const std::filesystem::path executable = pc::host::ThisExecutable();
  const pc::host::InstallationChoice installation = pc::host::ChooseInstallationFolder(
      command.folder, executable.parent_path(), pc::host::WorkingFolder());
  if (!installation.error.empty()) {
    Complain(installation.error);
    return pc::host::kExitFileError;
  }
  return pc::host::RunOnHost(pc::MachineConfig{}, app::Start, installation.folder);
}
