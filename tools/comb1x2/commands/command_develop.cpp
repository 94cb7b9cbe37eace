// comb1x2 develop: the columns of a forecast's development that its conditions keep, written as
// text or straight into a combination, with what each condition removed.
#include <ostream>

#include "comb1x2/commands/build_output.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/commands/forecast_options.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/generator/development_search.h"
#include "comb1x2/text/column_stream.h"
#include "comb1x2/text/fault_text.h"
#include "comb1x2/text/json_text.h"

namespace comb1x2 {
namespace {

// Searches the columns of a forecast that meet the conditions and sends them one of two ways.
// RunDevelop reads forecast and conditions, gets the kept columns from KeptColumns and the tallies
// from CountRemovals, and writes a report through TextReport or JsonReport. Without --into the
// columns are the output and the report goes to the errors; with it, build's own functions write
// the combination and the report is the output. The name below is handed to the option readers.
constexpr char kCommand[] = "develop";

// Groups are numbered from 1 for the reader: index 0 is shown as "grupo 1".
std::string GroupLabel(const ConditionGroup& group, size_t index) {
  return "grupo " + std::to_string(index + 1) + " (" + group.text + ", " +
         Counted(group.conditions.size(), "condición", "condiciones") + ")";
}

// The tallies run parallel to the conditions: `removed_by_must[i]` belongs to `must[i]` and
// `removed_by_group[g]` to `groups[g]`. The lines keep the order of the conditions, the ungrouped
// ones first, since the help text says a column is counted at the first one it fails.
void TextReport(std::ostream& out, const Conditions& conditions, const DevelopmentCount& count) {
  out << "Desarrollo: " << Counted(count.development, "columna", "columnas") << "\n";
  for (size_t i = 0; i < conditions.must.size(); ++i)
    out << "  quita " << Grouped(count.removed_by_must[i]) << ": " << conditions.must[i].text
        << "\n";
  for (size_t g = 0; g < conditions.groups.size(); ++g)
    out << "  quita " << Grouped(count.removed_by_group[g]) << ": "
        << GroupLabel(conditions.groups[g], g) << "\n";
  out << "Quedan " << Counted(count.kept, "columna", "columnas") << "\n";
}

// Carries the same tallies as the text report, with bare numbers, plus each group's tolerance and
// size as fields of their own. The condition texts pass through JsonString because they may hold
// characters that JSON needs escaped.
void JsonReport(std::ostream& out, const Conditions& conditions, const DevelopmentCount& count) {
  out << "{\"development\": " << count.development << ", \"kept\": " << count.kept
      << ", \"removed\": [";
  // The separator is written before each element but the first, so an empty list comes out as a
  // plain [].
  for (size_t i = 0; i < conditions.must.size(); ++i)
    out << (i ? ", " : "") << "{\"condition\": " << JsonString(conditions.must[i].text)
        << ", \"columns\": " << count.removed_by_must[i] << "}";
  out << "], \"groups\": [";
  for (size_t g = 0; g < conditions.groups.size(); ++g)
    out << (g ? ", " : "") << "{\"group\": " << JsonString(conditions.groups[g].text)
        << ", \"tolerance\": " << conditions.groups[g].tolerance
        << ", \"conditions\": " << conditions.groups[g].conditions.size()
        << ", \"columns\": " << count.removed_by_group[g] << "}";
  out << "]}\n";
}

// Call it only when --into was given: Value reads the option without asking whether it is there.
// --type, --force and --no-wait are declared within --into, so they cannot arrive without it.
CombinationTarget TargetOf(const CommandLine& line) {
  CombinationTarget target{line.Value("--into")};
  // The row's check allows just "0" and "1", so one digit is the whole number; without the option
  // the target keeps its default type.
  if (line.Has("--type")) target.type = static_cast<uint16_t>(line.Value("--type")[0] - '0');
  target.force = line.Has("--force");
  if (line.Has("--no-wait")) target.wait = LockWait::kNoWait;
  return target;
}

int RunDevelop(const CommandLine& line, const ToolStreams& io) {
  const bool into = line.Has("--into");
  // Without --into this is an empty target that is never used, as each use below is guarded by
  // `into`.
  const CombinationTarget target = into ? TargetOf(line) : CombinationTarget{};
  const unsigned threads = ThreadsOf(line);
  Forecast forecast;
  Conditions conditions;
  // The reader gets the words as well as the options, because a forecast can come from either. Any
  // status but kExitDone is passed on unchanged as the command's own.
  if (const int status = ReadForecastOptions(line, line.words, io, kCommand, forecast);
      status != kExitDone)
    return status;
  if (const int status = ReadConditionOptions(line, io, kCommand, conditions); status != kExitDone)
    return status;
  // Asked before the search, which can be long, so a folder that already holds a combination is
  // refused at once. The look is repeated under the lock when the combination is written.
  if (into && !TargetTakesTheBuild(io, target)) return kExitRefused;

  const std::vector<screen::PackedColumn> kept = KeptColumns(forecast, conditions, threads);
  // Takes the size of the finished list as the kept count, so the report agrees with the columns
  // that are written.
  const DevelopmentCount count = CountRemovals(forecast, conditions, kept.size(), threads);
  // The columns go to the output as text, so the report goes beside them to the errors; written
  // into a combination, the report is the output.
  std::ostream& report = into ? io.out : io.err;
  if (line.Has("--json"))
    JsonReport(report, conditions, count);
  else
    TextReport(report, conditions, count);
  // Comes after the report on purpose: when nothing is left, the tallies show which conditions
  // removed the columns. With --into the folder has not been touched yet.
  if (kept.empty())
    return Refused(io, into ? "ninguna columna pasa las condiciones: no se escribe la combinación"
                            : "ninguna columna pasa las condiciones");
  // The status is build's own, so a refusal there, such as too many excluded or all-ones columns,
  // becomes the status of this command; the report has been written by then.
  if (into) return WriteColumnsAsCombination(io, target, kept);
  // The flush is part of the test because a full disk or a closed pipe may show only when the
  // buffered text is really written.
  if (!WriteColumnLines(io.out, kept) || !io.out.flush())
    return Refused(io, "no se pueden escribir las columnas");
  return kExitDone;
}

// The rows marked within --into are refused without it before RunDevelop is called, so the
// function need not test for that.
constexpr OptionRow kDevelopOptions[] = {
    kForecastRow,
    kConditionsRow,
    kConditionRow,
    kTolerateRow,
    {.name = "--into", .value = "DIR", .help = "escribe las columnas como combinación, como build"},
    {.name = "--type", .value = "0|1", .check = CheckType, .within = "--into"},
    {.name = "--force", .within = "--into"},
    {.name = "--no-wait", .within = "--into"},
    {.name = "--json", .help = "el informe como un objeto JSON"},
    kThreadsRow,
};

}  // namespace

// No words at all is allowed because the forecast can come from --forecast. The upper limit is one
// word per match; fewer words can still be a whole forecast when several matches are quoted
// together.
extern const CommandForm kDevelopCommand = {
    .name = "develop",
    .run = RunDevelop,
    .words = "[PRONÓSTICO]",
    .word_count = {0, 15, "el pronóstico son 15 partidos"},
    .options = kDevelopOptions,
    .summary = "desarrolla un pronóstico con condiciones: columnas para build",
    .about =
        "PRONÓSTICO son los signos de los 15 partidos separados por blancos o comas: un signo\n"
        "fijo, un doble o un triple de 1, X, 2 (\"1 X2 1X2 1 2 ...\"); con --forecast, los de un\n"
        "partido por línea ('#' comentarios; '-' es la entrada estándar). Escribe las columnas\n"
        "del desarrollo (3^triples x 2^dobles) que pasan las condiciones, una por línea en el\n"
        "formato de build, y el informe en la salida de errores: cuántas columnas tiene el\n"
        "desarrollo, cuántas quita cada condición (cada una en la primera que no cumple, o en\n"
        "el primer grupo que la rechaza) y cuántas quedan. Con --into DIR las escribe como una\n"
        "combinación, como build (entera o nada, --force para sustituir otra), y el informe va\n"
        "a la salida. Si no queda ninguna columna no escribe ninguna (estado 1).\n",
    .closing =
        "Condiciones, una por línea en --conditions ('#' comentarios) o en --condition TEXTO:\n"
        "  signs S=RANGO        cuántos signos S (1, X, 2)\n"
        "  variants RANGO       cuántos signos no son 1\n"
        "  interruptions RANGO  cuántas veces cambia el signo de un partido al siguiente\n"
        "  run S<=N             la racha más larga de signos S (1, X, 2, o * cualquiera)\n"
        "  hits COLUMNA=RANGO   los aciertos frente a una columna de 15 signos (partidos 1-14)\n"
        "  group K              empieza un grupo con las condiciones que le siguen: pasa la\n"
        "                       columna en la que fallan K de ellas como mucho\n"
        "RANGO es A-B, A o una lista como 0-2,5. Delante, 1-7: o 1-4,9-12: cuenta solo esos\n"
        "partidos (en orden; son vecinos entre sí). Las condiciones antes de todo group se\n"
        "cumplen todas; las de --condition se suman a ellas o, con --tolerate K, forman un\n"
        "grupo propio; 200 condiciones como mucho. Con --json el informe es un objeto con\n"
        "\"development\", \"kept\", \"removed\" (por condición) y \"groups\".\n",
};

}  // namespace comb1x2
