// comb1x2 scrutinize: the test, then the count of the combination against one or more winning
// columns with the folder's mismatch table, and a prize table for each; optionally the columns
// that won.
#include <cstdint>
#include <ostream>

#include "app/formats/matchday_format.h"
#include "comb1x2/combination/combination_commit.h"
#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_files.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/commands/prize_options.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/scoring/several_results.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/text/prize_report.h"
#include "comb1x2/text/results_page.h"

namespace comb1x2 {
namespace {

// What the command line asks for, filled in by ReadRequest and only read afterwards by the walk
// and the writers.
struct Request {
  std::vector<screen::PackedColumn> results;
  bool several = false;  // more than one result asked for, or a results file: a list of tables
  bool json = false;
  int min_hits = 0;  // 0: no listing of the prized columns
  // Empty when no money was asked for; both writers test it before they add the amounts.
  std::optional<MoneyRequest> money;
};

// The hits from which --prized lists the columns; -1 where the value is no such number.
int PrizedHits(const std::string& value) {
  // Exactly two digits are accepted, so "9", "010" and "+12" give -1 and std::stoi is never handed
  // text on which it would throw. The casts matter because std::isdigit is undefined for a
  // negative char, as a UTF-8 byte can be.
  const int n = value.size() == 2 && std::isdigit(static_cast<unsigned char>(value[0])) &&
                        std::isdigit(static_cast<unsigned char>(value[1]))
                    ? std::stoi(value)
                    : -1;
  // The range test binds tighter than the conditional, so this reads as (too few or too many) ? -1
  // : n. "12" gives 12 and "16" gives -1, and the -1 of a malformed value falls below the minimum
  // and stays -1.
  return n < kFewestPrizedHits || n > 15 ? -1 : n;
}

// Runs as the check of the --prized row. An empty string means the value is good, and it is what
// lets ReadRequest store the result of PrizedHits without testing for -1.
std::string CheckPrized(const std::string& value) {
  return PrizedHits(value) < 0 ? "--prized va de 10 a 15" : "";
}

// The signs come as a range of characters and not as a string, hence the copy through iterators.
std::string SignsOf(screen::PackedColumn column) {
  const auto signs = screen::ColumnText(column);
  return std::string(signs.begin(), signs.end());
}

// The words and options of the command as a request; an error is bad usage (status 2), a results
// file that cannot be read a refusal (status 1).
int ReadRequest(const CommandLine& line, const ToolStreams& io, Request& request) {
  // Starts at 1 because word 0 is the folder.
  for (size_t i = 1; i < line.words.size(); ++i) {
    const auto winning = ParseSigns(line.words[i]);
    if (!winning)
      return UsageError(io, "scrutinize",
                        "la columna ganadora debe tener 15 signos 1, X, 2: " + line.words[i]);
    request.results.push_back(*winning);
  }
  // The words and the results file go through the same vector, so whether there is a result at all
  // can only be judged after both.
  if (line.Has("--results")) {
    std::string reason;
    if (!ReadResultsFile(line.Value("--results"), io.in, request.results, reason))
      return Refused(io, reason);
  }
  // Reached with DIR alone: the form's minimum is one word, since --results may supply the winning
  // columns instead.
  if (request.results.empty()) return UsageError(io, "scrutinize", "indique la columna ganadora");
  // A results file asks for a list even if it holds a single result, so the shape of the output
  // depends on how the command was called and not on what the file contains.
  request.several = request.results.size() > 1 || line.Has("--results");
  request.json = line.Has("--json");
  if (line.Has("--prized")) request.min_hits = PrizedHits(line.Value("--prized"));
  return ReadMoneyRequest(line, io, request.money);
}

// Writes one bare object for a single result and an array for several. Each object is built as
// text first, so the optional members can be spliced into it.
void WriteJson(const ToolStreams& io, const Request& request,
               const std::vector<ResultCount>& counts) {
  std::string json = request.several ? "[" : "";
  for (size_t i = 0; i < counts.size(); ++i) {
    // The winning signs are passed only when there are several results to tell apart; for one
    // result the string is empty.
    std::string object =
        PrizeJson(counts[i].tally, request.several ? SignsOf(counts[i].winning) : "");
    // Inserting at size() - 1 puts the new member just before the closing brace, so {"columns": 8}
    // becomes {"columns": 8, "prized": ...}. This holds only while PrizeJson ends its text in that
    // brace, with no newline after it, and has at least one member before the comma.
    if (request.min_hits != 0)
      object.insert(object.size() - 1, ", \"prized\": " + PrizedJson(counts[i].prized));
    if (request.money)
      object.insert(object.size() - 1,
                    ", \"money\": " + MoneyJson(counts[i].tally, *request.money));
    json += (i > 0 ? ", " : "") + object;
  }
  io.out << json << (request.several ? "]" : "") << "\n";
}

// The same parts as WriteJson in the same order: the prize table, then the prized columns, then
// the money. A blank line separates results, and the heading with the signs appears only when
// there are several.
void WriteText(const ToolStreams& io, const Request& request,
               const std::vector<ResultCount>& counts) {
  for (size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) io.out << "\n";
    if (request.several) io.out << "Resultado " << SignsOf(counts[i].winning) << "\n";
    WritePrizeTable(io.out, counts[i].tally);
    if (request.min_hits != 0) WritePrizedColumns(io.out, counts[i].prized, request.min_hits);
    if (request.money) WriteMoney(io.out, counts[i].tally, *request.money);
  }
}

// The folder's matchday record, for the page's clubs; none where it has none the program reads.
std::optional<app::MatchdayRecord> FolderMatchday(const std::filesystem::path& folder) {
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  std::string reason;
  const std::filesystem::path file = FindFile(folder, "JORNADA.1X2");
  std::error_code error;
  // The clubs are optional on the page, so a missing, unreadable or short record gives nullopt and
  // its reason is dropped instead of failing the command.
  if (!std::filesystem::exists(file, error) ||
      !ReadFilePrefix(file, app::kMatchdayRecordBytes, bytes, size, reason) ||
      bytes.size() < app::kMatchdayRecordBytes)
    return std::nullopt;
  // A span of fixed extent must be built from exactly that many bytes. The read limit keeps the
  // vector from being longer and the test above from being shorter, so a longer file is decoded
  // from its first record.
  return app::DecodeMatchday(
      std::span<const uint8_t, app::kMatchdayRecordBytes>(bytes.data(), bytes.size()));
}

// The page of the scrutiny, written beside its place and renamed in.
bool WritePage(const std::filesystem::path& file, const std::filesystem::path& folder,
               const Request& request, std::vector<ResultCount> counts, std::string& reason) {
  // The counts arrive by value and are moved into the page, so a long list of prized columns need
  // not be copied here.
  ResultsPage page{FolderMatchday(folder), std::move(counts), request.min_hits, request.money};
  const std::string html = ResultsPageHtml(page);
  const std::vector<uint8_t> bytes(html.begin(), html.end());
  // A bare name such as premios.html has an empty parent path, which stands for the current
  // directory.
  const std::filesystem::path place = file.has_parent_path() ? file.parent_path() : ".";
  return WriteFilesBeside(place, {{file.filename().string(), bytes}}, reason);
}

// Bad usage and unreadable results are turned away before the folder is touched. The lock then
// comes before the mismatch table and the walk, so both belong to the same state of the folder.
// Nothing is printed until the walk has succeeded, so an invalid combination shows its reason and
// no partial counts.
int RunScrutinize(const CommandLine& line, const ToolStreams& io) {
  const unsigned threads = ThreadsOf(line);
  Request request;
  if (const int status = ReadRequest(line, io, request); status != kExitDone) return status;
  const std::filesystem::path folder = line.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;
  const FolderLock lock = LockFolderForReading(folder, io.err);  // no build changes it meanwhile

  std::vector<uint8_t> table_bytes;
  std::string table_fault;
  if (!LoadTableBeforeTheWalk(folder, threads, table_bytes, table_fault))
    return Refused(io, table_fault);
  const scrutiny::MismatchTable table = scrutiny::AcceptMismatchTable(table_bytes);

  std::vector<ResultCount> counts;
  // One entry for each result, in the order they were asked for. Only the winning column is set
  // here; the walk fills in the tally and the prized columns, and the writers follow this order.
  for (screen::PackedColumn winning : request.results) counts.push_back({winning, {}, {}});
  WalkStop stop;
  std::string reason;
  if (!TestAndCountResults(folder, threads, table, request.min_hits, counts, stop))
    return Refused(io, "combinación no válida: " + stop.reason);
  // The output must come before the page, because the page takes the counts away.
  request.json ? WriteJson(io, request, counts) : WriteText(io, request, counts);
  // The && means the counts are moved only when --html was given, and nothing reads them
  // afterwards. If the page cannot be written the command ends as refused, with the tables already
  // on io.out.
  if (line.Has("--html") &&
      !WritePage(line.Value("--html"), folder, request, std::move(counts), reason))
    return Refused(io, reason);
  return kExitDone;
}

constexpr OptionRow kScrutinizeOptions[] = {
    {.name = "--results", .value = "FICHERO|-"},
    {.name = "--prized", .value = "N", .check = CheckPrized},
    {.name = "--json"},
    {.name = "--prizes", .value = "FICHERO|LISTA"},
    {.name = "--members", .value = "N", .check = CheckMembers, .within = "--prizes"},
    {.name = "--html", .value = "FICHERO"},
    kThreadsRow,
};

}  // namespace

// SIZE_MAX leaves the number of winning columns without an upper limit.
extern const CommandForm kScrutinizeCommand = {
    .name = "scrutinize",
    .run = RunScrutinize,
    .words = "DIR GANADORA [GANADORA...]",
    .word_count = {1, SIZE_MAX, "indique un directorio y la columna ganadora"},
    .options = kScrutinizeOptions,
    .summary = "escruta con una o varias columnas ganadoras; premios en euros",
    .about =
        "GANADORA son los 15 signos 1, X, x, 2 de los resultados. Comprueba la combinación de\n"
        "DIR, cuenta los aciertos de cada columna con DIR/COMBIMAT.1X2 y escribe los premios,\n"
        "de 15 a 0 aciertos. Los aciertos son los de los partidos 1 a 14; 15 aciertos son 14 con\n"
        "el 15 también acertado, y esas columnas cuentan además en 14 (con un 15, la tabla suma\n"
        "una columna más de las escrutadas). Con --json escribe un objeto\n"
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
        "dividen quedan para la peña. Con --json, un objeto \"money\" con importes en céntimos.\n"
        "--html FICHERO escribe además una página para los socios, sin nada de fuera: la jornada\n"
        "y los equipos de DIR/JORNADA.1X2, los resultados, los premios, lo ganado y lo de cada\n"
        "socio (con --prizes y --members) y las columnas premiadas (con --prized).\n",
};

}  // namespace comb1x2
