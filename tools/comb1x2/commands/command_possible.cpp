// comb1x2 possible: the prizes still in reach for every way the unknown matches can end.
#include <new>
#include <ostream>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/commands/possible_options.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/scoring/possible_odds.h"
#include "comb1x2/scoring/possible_results.h"
#include "comb1x2/text/fault_text.h"
#include "comb1x2/text/possible_summary_text.h"
#include "comb1x2/text/possible_table.h"

namespace comb1x2 {
namespace {

void WriteView(std::ostream& out, const PossibleOptions& options, const PossibleCount& count,
               const SignOdds* odds, unsigned threads) {
  if (options.view == PossibleView::kTable) {
    if (options.json)
      WritePossibleTableJson(out, count);
    else
      WritePossibleTable(out, count);
    return;
  }
  PossibleReport report{&count, SummarisePossible(count, odds, threads), odds == nullptr, {}};
  if (options.view == PossibleView::kResultsFor)
    report.results_for = ResultsFor{options.category, options.limit,
                                    RankResults(count, options.category, options.limit)};
  if (options.json)
    WritePossibleSummaryJson(out, report);
  else
    WritePossibleSummary(out, report);
}

int RunPossible(const CommandLine& line, const ToolStreams& io) {
  std::string reason;
  const auto partial = ParsePartialColumn(line.words[1], &reason);
  if (!partial) return UsageError(io, "possible", reason);
  PossibleOptions options;
  if (!ReadPossibleOptions(line, *partial, io, options)) return kExitUsage;
  const unsigned threads = ThreadsOf(line);
  SignOdds odds;
  if (options.odds_file && !ReadOddsFile(*options.odds_file, io.in, *partial, odds, reason))
    return Refused(io, reason);
  const std::filesystem::path folder = line.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;
  const FolderLock lock = LockFolderForReading(folder, io.err);  // no build changes it meanwhile

  std::vector<uint8_t> table_bytes;
  if (!LoadTableBeforeTheWalk(folder, threads, table_bytes, reason)) return Refused(io, reason);
  // Fifteen unknown matches need some 150 MB of counters: a machine (or a limit) without them
  // is told so, as any other refusal.
  try {
    PossibleCount count;
    WalkStop stop;
    if (!CountPossible(folder, threads, *partial, count, stop))
      return Refused(io, "combinación no válida: " + stop.reason);
    WriteView(io.out, options, count, options.odds_file ? &odds : nullptr, threads);
  } catch (const std::bad_alloc&) {
    return Refused(io, "no hay memoria bastante para contar los " + Grouped(ResultCount(*partial)) +
                           " resultados");
  }
  return kExitDone;
}

constexpr OptionRow kPossibleOptions[] = {
    {.name = "--all", .help = "cada resultado con sus premios, los haya cuantos los haya"},
    {.name = "--summary", .help = "el resumen por categoría, también con seis ? o menos"},
    {.name = "--results-for",
     .value = "N",
     .check = CheckResultsFor,
     .help = "el resumen de N aciertos (10 a 15) y los resultados que los dan,\n"
             "primero los de más columnas"},
    {.name = "--limit",
     .value = "N",
     .check = CheckRankingLimit,
     .help = "cuántos resultados lista --results-for (20 si no se dice)",
     .within = "--results-for"},
    {.name = "--odds",
     .value = "FICHERO|-",
     .help = "las probabilidades de los signos, para las medias"},
    {.name = "--json"},
    kThreadsRow,
};

}  // namespace

extern const CommandForm kPossibleCommand = {
    .name = "possible",
    .run = RunPossible,
    .words = "DIR PARCIAL",
    .word_count = {2, 2, "indique un directorio y la columna parcial"},
    .options = kPossibleOptions,
    .summary = "premios posibles con partidos por jugar (?)",
    .about =
        "PARCIAL son 15 signos 1, X, 2 con '?' en los partidos aún sin resultado (de 0 a 15).\n"
        "Cada forma de acabar esos partidos es un resultado (3 por cada ?). Las cuentas son\n"
        "exactas y salen de una sola pasada por la combinación. En la shell, PARCIAL va entre\n"
        "comillas ('1X21X2????????1'), que la shell no tome los ? por nombres de fichero.\n"
        "Con hasta seis ?, o con --all, escribe para cada resultado (en el orden 1, X, 2, el\n"
        "primer ? el más lento) las columnas con 15, 14, 13, 12, 11 y 10 aciertos.\n"
        "Con siete ? o más, o con --summary, escribe un resumen por categoría:\n"
        "  14 aciertos: posible en 1.234 de 19.683 resultados (6,27 %)\n"
        "      como mucho 3 columnas, con 1X21X2X1211X2X1\n"
        "      de media 0,07 columnas\n"
        "es decir: en cuántos resultados tiene al menos una columna, cuántas columnas tiene\n"
        "como mucho (y el primer resultado que da tantas) y cuántas tiene de media sobre todos\n"
        "los resultados. 14 aciertos cuenta también las columnas de 15.\n",
    .closing =
        "--odds: una línea \"N: P1 PX P2\" por partido desconocido N (1 a 15) con las\n"
        "probabilidades de 1, X y 2, que suman 1 (con 0,001 de margen; se toman en proporción\n"
        "a su suma); un partido sin línea tiene 1/3 cada signo; se saltan las líneas en blanco\n"
        "y lo que sigue a '#'. La media pesa cada resultado por su probabilidad.\n"
        "Con --json: hasta seis ? y sin otra opción, una lista de objetos \"winning\" y\n"
        "\"prizes\"; el resumen, un objeto con \"unknown\", \"results\", \"even_odds\",\n"
        "\"categories\" (\"hits\", \"results_reached\", \"most_columns\",\n"
        "\"most_columns_result\", \"average_columns\") y, con --results-for, \"results_for\".\n",
};

}  // namespace comb1x2
