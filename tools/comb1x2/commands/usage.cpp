// The help texts of the tool and its commands.
#include <string>

#include "comb1x2/tool.h"

namespace comb1x2 {
namespace {

constexpr const char* kToolUsage =
    "Uso: comb1x2 ORDEN ...\n"
    "Construye, comprueba, lista y escruta combinaciones de quinielas (COMB_1X2.PAR,\n"
    "COMB_1X2.000 ... y COMBIMAT.1X2 en un directorio), y prepara el resto de la copia de\n"
    "cada socio (JORNADA.1X2 y PERSCOP.1X2).\n"
    "\n"
    "Órdenes:\n"
    "  build DIR [--type 0|1] [--force] [--no-wait] < columnas.txt\n"
    "      construye la combinación\n"
    "  check DIR [--json] [--threads N]\n"
    "      comprueba la combinación y su tabla\n"
    "  scrutinize DIR GANADORA... [--results FICHERO|-] [--prized N] [--prizes FICHERO|LISTA]\n"
    "             [--members N] [--json] [--threads N]\n"
    "      escruta con una o varias columnas ganadoras; premios en euros\n"
    "  list DIR\n"
    "      escribe las columnas como texto\n"
    "  possible DIR PARCIAL [--json] [--threads N]\n"
    "      premios posibles con partidos por jugar (?)\n"
    "  stats DIR [--json] [--threads N]\n"
    "      estadísticas y huella SHA-256\n"
    "  matchday DIR [--jornada N] [--temporada AÑO] [--clubs FICHERO|-] [--signs SIGNOS]\n"
    "           [--new] [--json]\n"
    "      escribe JORNADA.1X2, o lo muestra\n"
    "  title DIR [FICHERO|-] [--colour HH] [--left] [--status TEXTO]\n"
    "      escribe PERSCOP.1X2: la pantalla de título y la línea de estado\n"
    "  develop PRONÓSTICO|--forecast FICHERO [--conditions FICHERO] [--condition TEXTO]...\n"
    "          [--tolerate K] [--into DIR [--type 0|1] [--force]] [--json] [--threads N]\n"
    "      desarrolla un pronóstico con condiciones: columnas para build\n"
    "  guarantee DIR PRONÓSTICO|--forecast FICHERO [--conditions FICHERO] [--worst N]\n"
    "            [--json] [--threads N]\n"
    "      la garantía de la combinación para los resultados del pronóstico\n"
    "  help [ORDEN]\n"
    "      la ayuda de la herramienta o de una orden (como ORDEN --help)\n"
    "\n"
    "check, scrutinize, possible y stats leen cada fichero una vez, con --threads N hilos\n"
    "(sin la opción, tantos como procesadores tiene la máquina).\n"
    "Las opciones se escriben --opción VALOR o --opción=VALOR; '-' es la entrada estándar.\n"
    "comb1x2 --version escribe la versión.\n"
    "Estado de salida: 0 hecho; 1 combinación o entrada no válida, o fichero que no se puede\n"
    "leer o escribir; 2 uso incorrecto.\n";

constexpr const char* kBuildUsage =
    "Uso: comb1x2 build DIR [--type 0|1] [--force] [--no-wait] < columnas.txt\n"
    "Lee una columna por línea: 15 signos 1, X, x, 2. Una línea que empieza por '-' es una\n"
    "columna excluida; se saltan las líneas en blanco y las que empiezan por '#'. Ninguna línea\n"
    "puede pasar de 1.024 bytes. Las líneas no válidas se dicen una a una (hasta 20).\n"
    "Escribe en DIR COMB_1X2.PAR, COMB_1X2.000 ... y COMBIMAT.1X2 (tipo 1, con sumas de\n"
    "control, salvo --type 0) y crea DIR si no existe. Si DIR ya tiene una combinación, solo\n"
    "la sustituye con --force. La escribe entera o no la toca: si algo falla o se interrumpe\n"
    "queda la combinación anterior o, a lo sumo, ninguna (sin COMB_1X2.PAR), nunca una mezcla.\n"
    "Si otra orden de comb1x2 usa DIR, espera a que acabe; con --no-wait no espera y falla.\n";

constexpr const char* kCheckUsage =
    "Uso: comb1x2 check DIR [--json] [--threads N]\n"
    "Comprueba la combinación de DIR como el programa antes de escrutar: tamaños, signos,\n"
    "columnas todo -UNOS-, columnas excluidas y sumas de control; y COMBIMAT.1X2 como el\n"
    "programa al empezar. Escribe un resumen, o el motivo por el que no es válida (estado 1).\n"
    "Con --json escribe un objeto {\"valid\": true, \"files\": n, \"columns\": n,\n"
    "\"excluded\": n, \"type\": t}, o {\"valid\": false, \"reason\": \"...\"}.\n";

constexpr const char* kScrutinizeUsage =
    "Uso: comb1x2 scrutinize DIR GANADORA [GANADORA...] [--results FICHERO|-] [--prized N] "
    "[--json]\n"
    "                        [--prizes FICHERO|LISTA [--members N]] [--threads N]\n"
    "GANADORA son los 15 signos 1, X, x, 2 de los resultados. Comprueba la combinación de\n"
    "DIR, cuenta los aciertos de cada columna con DIR/COMBIMAT.1X2 y escribe los premios,\n"
    "de 15 a 0 aciertos. Con --json escribe un objeto\n"
    "{\"columns\": N, \"prizes\": {\"15\": n, ..., \"0\": n}}.\n"
    "Con varias ganadoras, o --results FICHERO (una por línea, '#' comentarios; '-' es la\n"
    "entrada estándar; líneas de 1.024 bytes como mucho), escruta\n"
    "todas en una sola pasada y escribe una tabla por resultado (con --json, una lista de\n"
    "objetos con \"winning\").\n"
    "--prized N (de 10 a 15) lista además las columnas con N o más aciertos: fichero,\n"
    "posición en el fichero (desde 1), signos y aciertos (15 si acierta también el 15).\n"
    "--prizes da el premio de cada categoría en euros: LISTA es \"15=IMPORTE;14=IMPORTE;...\"\n"
    "y FICHERO tiene un \"15=IMPORTE\" por línea ('#' comentarios). IMPORTE lleva hasta dos\n"
    "decimales tras ',' o '.', sin separador de miles (1234567,89). Escribe lo ganado en cada\n"
    "categoría (columnas por premio) y el total; una categoría sin premio (0 o ausente) se\n"
    "dice. --members N reparte el total entre N socios al céntimo; los céntimos que no se\n"
    "dividen quedan para la peña. Con --json, un objeto \"money\" con importes en céntimos.\n";

constexpr const char* kMatchdayUsage =
    "Uso: comb1x2 matchday DIR [--jornada N] [--temporada AÑO] [--clubs FICHERO|-]\n"
    "                          [--signs SIGNOS] [--new] [--json]\n"
    "Escribe DIR/JORNADA.1X2, la jornada que el programa muestra al empezar. Si DIR ya tiene\n"
    "una, solo cambia lo que se indica; --new empieza de cero (jornada 0, sin temporada, sin\n"
    "equipos ni signos).\n"
    "  --jornada N        el número de la jornada, de 0 a 99\n"
    "  --temporada AÑO    el primer año de la temporada (1995 para la 1995/96); 1900: ninguna\n"
    "  --clubs FICHERO    los equipos en UTF-8: 15 líneas \"casa / fuera\" o 30 líneas de un\n"
    "                     nombre ('#' comentarios); cada nombre de 20 caracteres como mucho\n"
    "  --signs SIGNOS     la columna ganadora guardada: 15 signos 1, X, 2 o '-' (sin signo)\n"
    "Sin opciones escribe lo que tiene JORNADA.1X2 (con --json, un objeto).\n";

constexpr const char* kTitleUsage =
    "Uso: comb1x2 title DIR [FICHERO|-] [--colour HH] [--left] [--status TEXTO]\n"
    "Escribe DIR/PERSCOP.1X2, la pantalla de título que el programa enseña al empezar hasta\n"
    "que se pulsa una tecla, y el texto de su línea de estado.\n"
    "FICHERO (o '-', la entrada estándar) es el título en UTF-8: hasta 23 líneas de hasta 78\n"
    "caracteres, centradas en la pantalla (--left: desde la izquierda), en un solo color,\n"
    "--colour HH (dos cifras hexadecimales, fondo y letra; 1F, blanco sobre azul, si no).\n"
    "--status TEXTO (hasta 78 caracteres) sustituye al título del programa en la línea de\n"
    "estado; sin --status se guarda el texto que ya tenía el fichero. Solo con --status, sin\n"
    "FICHERO, la pantalla queda en blanco y el programa cambia solo la línea de estado.\n";

constexpr const char* kListUsage =
    "Uso: comb1x2 list DIR\n"
    "Escribe las columnas de la combinación de DIR, una por línea, en el formato de build\n"
    "(las excluidas con '-' delante).\n";

constexpr const char* kPossibleUsage =
    "Uso: comb1x2 possible DIR PARCIAL [--json] [--threads N]\n"
    "PARCIAL son 15 signos 1, X, 2 con '?' en los partidos aún sin resultado (como mucho 6).\n"
    "Escribe, para cada forma de acabar esos partidos (en el orden 1, X, 2), las columnas\n"
    "con 15, 14, 13, 12, 11 y 10 aciertos. Una sola pasada por la combinación.\n";

constexpr const char* kStatsUsage =
    "Uso: comb1x2 stats DIR [--json] [--threads N]\n"
    "Escribe ficheros, columnas, excluidas y tipo; para cada partido cuántas columnas\n"
    "escrutadas llevan 1, X y 2; el mayor número de columnas todo -UNOS- en un fichero; y la\n"
    "huella SHA-256 de COMB_1X2.PAR y los ficheros de columnas en orden (la misma que da\n"
    "sha256sum de los ficheros unidos), para comprobar que la copia es la del organizador.\n"
    "Con --json, un objeto con \"files\", \"columns\", \"excluded\", \"counted\", \"type\",\n"
    "\"signs\" (por partido), \"most_all_ones\" y \"sha256\".\n";

constexpr const char* kDevelopUsage =
    "Uso: comb1x2 develop PRONÓSTICO|--forecast FICHERO|- [--conditions FICHERO|-]\n"
    "                     [--condition TEXTO]... [--tolerate K] [--json] [--threads N]\n"
    "                     [--into DIR [--type 0|1] [--force] [--no-wait]]\n"
    "PRONÓSTICO son los signos de los 15 partidos separados por blancos o comas: un signo fijo,\n"
    "un doble o un triple de 1, X, 2 (\"1 X2 1X2 1 2 ...\"); el FICHERO lleva los de un partido\n"
    "por línea ('#' comentarios). Escribe las columnas del desarrollo (3^triples x 2^dobles)\n"
    "que pasan las condiciones, una por línea en el formato de build, y el informe en la salida\n"
    "de errores: cuántas columnas tiene el desarrollo, cuántas quita cada condición (cada una\n"
    "solo en la primera que no cumple) y cuántas quedan. Con --into DIR las escribe como\n"
    "combinación, como build, y el informe va a la salida. Si no queda ninguna no escribe nada.\n"
    "Condiciones, una por línea en --conditions ('#' comentarios) o en --condition TEXTO:\n"
    "  signs S=RANGO        cuántos signos S (1, X, 2)\n"
    "  variants RANGO       cuántos signos no son 1\n"
    "  interruptions RANGO  cuántas veces cambia el signo de un partido al siguiente\n"
    "  run S<=N             la racha más larga de signos S (1, X, 2, o * cualquiera)\n"
    "  hits COLUMNA=RANGO   los aciertos frente a una columna de 15 signos (partidos 1-14)\n"
    "  group K              empieza un grupo con las condiciones que siguen: pasa si fallan\n"
    "                       K como mucho\n"
    "RANGO es A-B, A o una lista 0-2,5. Delante, 1-7: o 1-4,9-12: cuenta solo esos partidos\n"
    "(en orden; son vecinos entre sí). Las condiciones antes de todo group se cumplen todas;\n"
    "las de --condition se suman a ellas, o con --tolerate K forman un grupo propio.\n"
    "Con --json el informe es un objeto {\"development\", \"kept\", \"removed\", \"groups\"}.\n";

constexpr const char* kGuaranteeUsage =
    "Uso: comb1x2 guarantee DIR PRONÓSTICO|--forecast FICHERO|- [--conditions FICHERO|-]\n"
    "                       [--condition TEXTO]... [--tolerate K] [--worst N] [--json]\n"
    "                       [--threads N]\n"
    "Para cada resultado que permiten el pronóstico y sus condiciones (como en develop), la\n"
    "mejor categoría que alcanza la combinación de DIR (sin sus columnas excluidas): 15 son\n"
    "14 aciertos en los partidos 1-14 y el 15 acertado. Escribe cuántos resultados tienen\n"
    "cada categoría y cuántos esa o más, y la garantía: la categoría del peor resultado.\n"
    "--worst N lista hasta N resultados en los que se da. Exacto, sobre los 3^15 resultados\n"
    "si hace falta. Con --json, un objeto {\"results\", \"guarantee\", \"categories\",\n"
    "\"worst\"}.\n";

}  // namespace

const char* UsageOf(const std::string& command) {
  if (command == "build") return kBuildUsage;
  if (command == "check") return kCheckUsage;
  if (command == "scrutinize") return kScrutinizeUsage;
  if (command == "list") return kListUsage;
  if (command == "possible") return kPossibleUsage;
  if (command == "stats") return kStatsUsage;
  if (command == "matchday") return kMatchdayUsage;
  if (command == "title") return kTitleUsage;
  if (command == "develop") return kDevelopUsage;
  if (command == "guarantee") return kGuaranteeUsage;
  return kToolUsage;
}

}  // namespace comb1x2
