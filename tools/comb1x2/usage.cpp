// The help texts of the tool and its commands.
#include <string>

#include "comb1x2/tool.h"

namespace comb1x2 {
namespace {

// Adjacent literals join into one string, so each piece needs its own \n and the descriptions line
// up only by the spaces typed here. The closing lines restate kExitDone, kExitRefused and
// kExitUsage as 0, 1 and 2; keep them in step with those constants.
constexpr const char* kToolUsage =
    "Uso: comb1x2 ORDEN ...\n"
    "Construye, comprueba, lista y escruta combinaciones de quinielas (COMB_1X2.PAR,\n"
    "COMB_1X2.000 ... y COMBIMAT.1X2 en un directorio).\n"
    "\n"
    "Órdenes:\n"
    "  build DIR [--type 0|1] < columnas.txt   construye la combinación\n"
    "  check DIR [--json]                       comprueba la combinación y COMBIMAT.1X2\n"
    "  scrutinize DIR GANADORA... [--json]      escruta con una o varias columnas ganadoras\n"
    "  list DIR                                 escribe las columnas como texto\n"
    "  possible DIR PARCIAL [--json]            premios posibles con partidos por jugar (?)\n"
    "  stats DIR [--json]                       estadísticas y huella SHA-256\n"
    "\n"
    "check, scrutinize, possible y stats leen cada fichero una vez, con --threads N hilos\n"
    "(sin la opción, tantos como procesadores tiene la máquina).\n"
    "comb1x2 ORDEN --help explica cada orden.\n"
    "Estado de salida: 0 hecho; 1 combinación o entrada no válida, o fichero que no se puede\n"
    "leer o escribir; 2 uso incorrecto.\n";

// This is where the column format is spelled out for the user: 15 signs make a line of 15
// characters, or 16 with the leading '-' of an excluded column. The text for list refers back to
// it by name, so a change of format here changes what that text says too.
constexpr const char* kBuildUsage =
    "Uso: comb1x2 build DIR [--type 0|1] < columnas.txt\n"
    "Lee una columna por línea: 15 signos 1, X, x, 2. Una línea que empieza por '-' es una\n"
    "columna excluida; se saltan las líneas en blanco y las que empiezan por '#'.\n"
    "Escribe en DIR COMB_1X2.PAR, COMB_1X2.000 ... y COMBIMAT.1X2 (tipo 1, con sumas de\n"
    "control, salvo --type 0). Si algo falla no deja nada a medio escribir.\n";

// The two JSON shapes are told apart by "valid": the counts go with true and the reason with
// false. The inner quotes are escaped because the braces and names are shown literally.
constexpr const char* kCheckUsage =
    "Uso: comb1x2 check DIR [--json] [--threads N]\n"
    "Comprueba la combinación de DIR como el programa antes de escrutar: tamaños, signos,\n"
    "columnas todo -UNOS-, columnas excluidas y sumas de control; y COMBIMAT.1X2 como el\n"
    "programa al empezar. Escribe un resumen, o el motivo por el que no es válida (estado 1).\n"
    "Con --json escribe un objeto {\"valid\": true, \"files\": n, \"columns\": n,\n"
    "\"excluded\": n, \"type\": t}, o {\"valid\": false, \"reason\": \"...\"}.\n";

// The second line is indented by 24 spaces to stand under DIR, the width of "Uso: comb1x2
// scrutinize ". The prizes object described has 16 keys, from "15" down to "0". The shape of the
// JSON depends on how the winning columns are given: one object for a single column, a list of
// objects with "winning" for several or for --results, so anyone reading the output must expect
// both.
constexpr const char* kScrutinizeUsage =
    "Uso: comb1x2 scrutinize DIR GANADORA [GANADORA...] [--results FICHERO|-] [--prized N] [--json]\n"
    "                        [--threads N]\n"
    "GANADORA son los 15 signos 1, X, x, 2 de los resultados. Comprueba la combinación de\n"
    "DIR, cuenta los aciertos de cada columna con DIR/COMBIMAT.1X2 y escribe los premios,\n"
    "de 15 a 0 aciertos. Con --json escribe un objeto\n"
    "{\"columns\": N, \"prizes\": {\"15\": n, ..., \"0\": n}}.\n"
    "Con varias ganadoras, o --results FICHERO (una por línea, '#' comentarios; '-' es la\n"
    "entrada estándar; líneas de 1.024 bytes como mucho), escruta\n"
    "todas en una sola pasada y escribe una tabla por resultado (con --json, una lista de\n"
    "objetos con \"winning\").\n"
    "--prized N (de 10 a 15) lista además las columnas con N o más aciertos: fichero,\n"
    "posición en el fichero (desde 1), signos y aciertos (15 si acierta también el 15).\n";

// Describes the output as input for build, with the same '-' mark, so the two texts must agree on
// the format.
constexpr const char* kListUsage =
    "Uso: comb1x2 list DIR\n"
    "Escribe las columnas de la combinación de DIR, una por línea, en el formato de build\n"
    "(las excluidas con '-' delante).\n";

// The limit of 6 open matches bounds the output: each can end in 3 ways, so 2 open matches give 9
// endings and 6 give 3 to the sixth, 729.
constexpr const char* kPossibleUsage =
    "Uso: comb1x2 possible DIR PARCIAL [--json] [--threads N]\n"
    "PARCIAL son 15 signos 1, X, 2 con '?' en los partidos aún sin resultado (como mucho 6).\n"
    "Escribe, para cada forma de acabar esos partidos (en el orden 1, X, 2), las columnas\n"
    "con 15, 14, 13, 12, 11 y 10 aciertos. Una sola pasada por la combinación.\n";

// The order of the files matters to the fingerprint, since SHA-256 of joined files changes when
// they are joined in another order; the text therefore names COMB_1X2.PAR first and then the
// column files.
constexpr const char* kStatsUsage =
    "Uso: comb1x2 stats DIR [--json] [--threads N]\n"
    "Escribe ficheros, columnas, excluidas y tipo; para cada partido cuántas columnas\n"
    "escrutadas llevan 1, X y 2; el mayor número de columnas todo -UNOS- en un fichero; y la\n"
    "huella SHA-256 de COMB_1X2.PAR y los ficheros de columnas en orden (la misma que da\n"
    "sha256sum de los ficheros unidos), para comprobar que la copia es la del organizador.\n"
    "Con --json, un objeto con \"files\", \"columns\", \"excluded\", \"counted\", \"type\",\n"
    "\"signs\" (por partido), \"most_all_ones\" y \"sha256\".\n";

}  // namespace

const char* UsageOf(const std::string& command) {
  // Names are compared exactly, case included, so "Build" does not match.
  if (command == "build") return kBuildUsage;
  if (command == "check") return kCheckUsage;
  if (command == "scrutinize") return kScrutinizeUsage;
  if (command == "list") return kListUsage;
  if (command == "possible") return kPossibleUsage;
  if (command == "stats") return kStatsUsage;
  // The empty name and any name not matched above end here, with the text for the whole tool.
  return kToolUsage;
}

}  // namespace comb1x2
