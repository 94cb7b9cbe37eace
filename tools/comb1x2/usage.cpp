// The help texts of the tool and its commands.
#include <string>

#include "comb1x2/tool.h"

namespace comb1x2 {
namespace {

constexpr const char* kToolUsage =
    "Uso: comb1x2 ORDEN ...\n"
    "Construye, comprueba, lista y escruta combinaciones de quinielas (COMB_1X2.PAR,\n"
    "COMB_1X2.000 ... y COMBIMAT.1X2 en un directorio).\n"
    "\n"
    "Órdenes:\n"
    "  build DIR [--type 0|1] < columnas.txt   construye la combinación\n"
    "  check DIR                                comprueba la combinación\n"
    "  scrutinize DIR GANADORA [--json]         escruta con la columna ganadora\n"
    "  list DIR                                 escribe las columnas como texto\n"
    "\n"
    "comb1x2 ORDEN --help explica cada orden.\n"
    "Estado de salida: 0 hecho; 1 combinación o entrada no válida, o fichero que no se puede\n"
    "leer o escribir; 2 uso incorrecto.\n";

constexpr const char* kBuildUsage =
    "Uso: comb1x2 build DIR [--type 0|1] < columnas.txt\n"
    "Lee una columna por línea: 15 signos 1, X, x, 2. Una línea que empieza por '-' es una\n"
    "columna excluida; se saltan las líneas en blanco y las que empiezan por '#'.\n"
    "Escribe en DIR COMB_1X2.PAR, COMB_1X2.000 ... y COMBIMAT.1X2 (tipo 1, con sumas de\n"
    "control, salvo --type 0). Si algo falla no deja nada a medio escribir.\n";

constexpr const char* kCheckUsage =
    "Uso: comb1x2 check DIR\n"
    "Comprueba la combinación de DIR como el programa antes de escrutar: tamaños, signos,\n"
    "columnas todo -UNOS-, columnas excluidas y sumas de control. Escribe un resumen, o el\n"
    "motivo por el que no es válida (estado 1).\n";

constexpr const char* kScrutinizeUsage =
    "Uso: comb1x2 scrutinize DIR GANADORA [--json]\n"
    "GANADORA son los 15 signos 1, X, x, 2 de los resultados. Comprueba la combinación de\n"
    "DIR, cuenta los aciertos de cada columna con DIR/COMBIMAT.1X2 y escribe los premios,\n"
    "de 15 a 0 aciertos. Con --json escribe un objeto\n"
    "{\"columns\": N, \"prizes\": {\"15\": n, ..., \"0\": n}}.\n";

constexpr const char* kListUsage =
    "Uso: comb1x2 list DIR\n"
    "Escribe las columnas de la combinación de DIR, una por línea, en el formato de build\n"
    "(las excluidas con '-' delante).\n";

}  // namespace

const char* UsageOf(const std::string& command) {
  if (command == "build") return kBuildUsage;
  if (command == "check") return kCheckUsage;
  if (command == "scrutinize") return kScrutinizeUsage;
  if (command == "list") return kListUsage;
  return kToolUsage;
}

}  // namespace comb1x2
