// comb1x2 reduce: from a set of columns, far fewer that keep a guarantee of hits whenever the
// results are a column of the set.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <thread>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/commands/build_output.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/generator/reduction.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/text/fault_text.h"
#include "comb1x2/text/json_text.h"
#include "scrutiny/core/combination_format.h"

namespace comb1x2 {
namespace {

// Without --time or --iterations a search may take this long (it ends sooner at the best size
// known or the bound).
constexpr std::chrono::milliseconds kDefaultTime{10000};
// A day, 86,400,000 ms, which is the 86,400 seconds that CheckTime names in its message.
constexpr uint64_t kMostTimeMilliseconds = 24ull * 3600 * 1000;

// The number must take up the whole text. from_chars accepts no leading space or plus sign, and no
// minus for an unsigned type, and it reports overflow. "12a" stops at the 'a' and fails.
bool WholeNumber(const std::string& value, uint64_t& number) {
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  return !value.empty() && error == std::errc() && stop == end;
}

// The reduction measures distance over matches 1 to 14, so the largest radius, 13, still leaves a
// guarantee of one hit.
std::string CheckRadius(const std::string& value) {
  uint64_t radius = 0;
  if (!WholeNumber(value, radius) || radius > 13) return "el radio debe ser de 0 a 13";
  return "";
}

// Zero is refused, so a given step limit is at least one step.
std::string CheckCount(const std::string& value) {
  uint64_t count = 0;
  if (!WholeNumber(value, count) || count == 0) return "--iterations debe ser un número positivo";
  return "";
}

// Zero is a valid seed; the upper end is the largest 64-bit value, past which WholeNumber fails.
std::string CheckSeed(const std::string& value) {
  uint64_t seed = 0;
  if (!WholeNumber(value, seed)) return "--seed debe ser un número de 0 a 18446744073709551615";
  return "";
}

// Seconds with up to three decimals after ',' or '.': the milliseconds, or none.
std::optional<uint64_t> Milliseconds(const std::string& value) {
  // The digits after the separator are read as a whole number and then scaled. "1,5" gives 1 and
  // 5, the 5 becomes 500, and the result is 1500. "0.05" reads 5 from two digits, is scaled once,
  // and gives 50.
  const size_t point = value.find_first_of(",.");
  uint64_t whole = 0, fraction = 0;
  const std::string decimals = point == std::string::npos ? "" : value.substr(point + 1);
  // Both sides of a separator need digits, so "5," and ",5" are refused. A fourth decimal is
  // refused rather than rounded.
  if (!WholeNumber(value.substr(0, point), whole) || decimals.size() > 3 ||
      (point != std::string::npos && !WholeNumber(decimals, fraction)))
    return std::nullopt;
  for (size_t i = decimals.size(); i < 3; ++i) fraction *= 10;
  // The seconds are limited before the multiplication, which could otherwise overflow for a huge
  // number.
  if (whole > kMostTimeMilliseconds / 1000) return std::nullopt;
  const uint64_t milliseconds = whole * 1000 + fraction;
  // This catches what the test on the seconds lets through: "86400,001" is one millisecond over
  // the day, and "0,000" is no time.
  if (milliseconds == 0 || milliseconds > kMostTimeMilliseconds) return std::nullopt;
  return milliseconds;
}

std::string CheckTime(const std::string& value) {
  return Milliseconds(value) ? "" : "--time debe ser de 0,001 a 86.400 segundos";
}

std::string CheckType(const std::string& value) {
  return value == "0" || value == "1" ? "" : "el tipo debe ser 0 o 1";
}

// The option must be present and its row must have a check built on WholeNumber; the result is
// ignored on that ground, and a bad value would not be reported here.
uint64_t NumberOf(const CommandLine& line, const std::string& option) {
  uint64_t number = 0;
  WholeNumber(line.Value(option), number);  // checked by the option's row
  return number;
}

// The columns of the combination in DIR that are not excluded, read under the folder's lock.
bool ReadCombinationSet(const ToolStreams& io, const std::filesystem::path& folder,
                        std::vector<screen::PackedColumn>& set) {
  // Appends to set and writes its own message before returning false. The columns are copied out,
  // so the lock is held for the reading and not for the search that follows.
  if (!FolderExists(io, folder)) return false;
  const FolderLock lock = LockFolderForReading(folder, io.err);  // no build changes it meanwhile
  HostCombination combination;
  CombinationSummary summary;
  WalkStop stop;
  // The combination is tested in full first, and a second walk collects the columns, so set
  // receives nothing from an invalid one.
  if (!TestHostCombination(folder, combination, summary, stop)) {
    Refused(io, "combinación no válida: " + stop.reason);
    return false;
  }
  const auto take_file = [&](const ColumnFile& file, WalkStop&) {
    for (size_t i = 0; i + 4 <= file.columns.size(); i += 4) {
      const screen::PackedColumn column = screen::ColumnFromBytes(file.columns.data() + i);
      if (!screen::IsExcluded(column)) set.push_back(column);
    }
    return true;
  };
  if (WalkColumnFiles(combination, take_file, stop)) return true;
  Refused(io, stop.reason);
  return false;
}

// The columns of the text on the input that are not excluded.
bool ReadTextSet(const ToolStreams& io, std::vector<screen::PackedColumn>& set) {
  // The prompt goes to the error stream because the standard output may carry the reduced columns.
  if (io.input_is_terminal)
    io.err
        << "comb1x2: se leen las columnas de la entrada estándar, una por línea (Ctrl+D termina)\n";
  const ReadColumns read = ReadColumnText(io.in, scrutiny::kMaxColumns);
  // Bad lines are reported before a refusal of the text as a whole. The first is quoted and the
  // others are counted: with three bad lines the message shows one and adds two more. front()
  // relies on a nonzero count coming with at least one stored line.
  if (read.bad_line_count != 0) {
    const BadLine& first = read.bad_lines.front();
    Refused(io,
            "columnas no válidas: línea " + Grouped(first.number) + " \"" + first.shown +
                "\": " + first.reason +
                (read.bad_line_count > 1
                     ? " (y " + Counted(read.bad_line_count - 1, "línea más", "líneas más") + ")"
                     : ""));
    return false;
  }
  if (!read.refusal.empty()) {
    Refused(io, "columnas no válidas: " + read.refusal);
    return false;
  }
  for (const screen::PackedColumn column : read.columns)
    if (!screen::IsExcluded(column)) set.push_back(column);
  return true;
}

// "1,27", with the decimal comma.
std::string Ratio(uint64_t part, uint64_t whole) {
  // 127 over 100 prints as "1.27" and becomes "1,27". A zero whole gives "0,00" instead of a
  // division by zero.
  char text[32];
  std::snprintf(text, sizeof text, "%.2f",
                whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole));
  std::string ratio = text;
  for (char& c : ratio)
    if (c == '.') c = ',';
  return ratio;
}

// The report for people: grouped numbers, decimal commas and singular or plural nouns. The ratio
// compares the kept columns with the covering bound, so 1,00 means that the bound was reached.
void WriteReport(std::ostream& out, const Reduction& reduction, int radius) {
  const uint64_t kept = reduction.kept.size();
  out << "Conjunto: " << Counted(reduction.set_columns, "columna", "columnas") << " ("
      << Grouped(reduction.distinct) << " distintas en los partidos 1 a 14)\n"
      << "Reducción: " << Counted(kept, "columna", "columnas") << ", radio " << radius
      << ", garantía: " << GuaranteedHits(radius) << " aciertos\n"
      << "Cota de recubrimiento: " << Counted(reduction.bound, "columna", "columnas")
      << "; la reducción es " << Ratio(kept, reduction.bound) << " veces la cota\n";
  // The line appears when a best size is known for the forecast, and its wording tells a proven
  // minimum from the best size found so far.
  if (reduction.known)
    out << (reduction.known->optimal ? "Mínimo conocido" : "Mejor tamaño conocido")
        << " para este pronóstico: " << Counted(reduction.known->columns, "columna", "columnas")
        << "\n";
  out << "Método: " << reduction.method;
  // A reduction that took no search steps shows its method alone.
  if (reduction.steps != 0) out << " (" << Grouped(reduction.steps) << " pasos)";
  out << "\n";
}

// The same figures for programs: plain digits, a decimal point and four decimals, because a comma
// would break the JSON number.
void WriteJsonReport(std::ostream& out, const Reduction& reduction, int radius) {
  const uint64_t kept = reduction.kept.size();
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.4f",
                reduction.bound == 0
                    ? 0.0
                    : static_cast<double>(kept) / static_cast<double>(reduction.bound));
  out << "{\"columns\": " << reduction.set_columns << ", \"distinct\": " << reduction.distinct
      << ", \"kept\": " << kept << ", \"radius\": " << radius
      << ", \"guarantee\": " << GuaranteedHits(radius) << ", \"bound\": " << reduction.bound
      << ", \"ratio\": " << ratio << ", \"known\": ";
  // The key is written even without a known size, as null, so that the object keeps the same keys.
  if (reduction.known)
    out << "{\"columns\": " << reduction.known->columns
        << ", \"optimal\": " << (reduction.known->optimal ? "true" : "false") << "}";
  else
    out << "null";
  out << ", \"method\": " << JsonString(reduction.method) << ", \"steps\": " << reduction.steps
      << "}\n";
}

// Settles the options and the target first, then reads the set, searches, and at the end writes
// the report and the columns. Mistakes in the command line thus show up before the slow part.
int RunReduce(const CommandLine& line, const ToolStreams& io) {
  // The option table has no way to mark an option as required, so its absence is caught here.
  if (!line.Has("--radius")) return UsageError(io, "reduce", "falta --radius R");
  ReductionRequest request;
  request.radius = static_cast<int>(NumberOf(line, "--radius"));
  if (line.Has("--from")) {
    Forecast forecast;
    ForecastError error;
    // The forecast has no check in its row; it is parsed here, where the result is kept and the
    // error can give the character's position.
    if (!ParseForecast(line.Value("--from"), forecast, error))
      return UsageError(
          io, "reduce",
          "--from: " + error.why + " (carácter " + std::to_string(error.position) + ")");
    request.from = forecast;
  }
  request.search.threads = ThreadsOf(line);
  if (line.Has("--seed")) request.search.seed = NumberOf(line, "--seed");
  if (line.Has("--iterations")) request.search.steps = NumberOf(line, "--iterations");
  // The default time applies when neither limit is given. With --iterations alone no time is set,
  // since a clock would make the output depend on the machine's speed; with both, both limits are
  // passed on. The dereference relies on CheckTime having accepted the value.
  if (line.Has("--time"))
    request.search.time = std::chrono::milliseconds(*Milliseconds(line.Value("--time")));
  else if (!line.Has("--iterations"))
    request.search.time = kDefaultTime;

  CombinationTarget target;
  if (line.Has("--into")) {
    target.folder = line.Value("--into");
    // CheckType has let through just "0" or "1", so the first character is the whole value.
    if (line.Has("--type")) target.type = static_cast<uint16_t>(line.Value("--type")[0] - '0');
    target.force = line.Has("--force");
    if (line.Has("--no-wait")) target.wait = LockWait::kNoWait;
    // The target is checked before the set is read, so a refused folder does not cost the user a
    // finished search.
    if (!TargetTakesTheBuild(io, target)) return kExitRefused;
  }
  // Without a word, or with "-", the set comes from the standard input.
  const bool from_folder = !line.words.empty() && line.words[0] != "-";
  if (from_folder ? !ReadCombinationSet(io, line.words[0], request.set)
                  : !ReadTextSet(io, request.set))
    return kExitRefused;

  Reduction reduction;
  std::string refusal;
  // Running out of memory for a large set ends as an ordinary refusal with its message, before a
  // report or a column is written.
  try {
    if (!Reduce(request, reduction, refusal)) return Refused(io, refusal);
  } catch (const std::bad_alloc&) {
    return Refused(io, "no hay memoria bastante para reducir " +
                           Counted(request.set.size(), "columna", "columnas"));
  }
  // When the columns go to the standard output the report moves to the error stream, so a pipe
  // receives nothing but columns. With --into the standard output is free for the report.
  std::ostream& report = line.Has("--into") ? io.out : io.err;
  if (line.Has("--json"))
    WriteJsonReport(report, reduction, request.radius);
  else
    WriteReport(report, reduction, request.radius);
  // The status of the write becomes the command's status, although the report is already out by
  // then.
  if (line.Has("--into")) return WriteColumnsAsCombination(io, target, reduction.kept);
  std::string text;
  for (const screen::PackedColumn column : reduction.kept) text += ColumnLine(column) + "\n";
  io.out << text;
  return kExitDone;
}

// The rows with within are refused by FaultOf unless --into is also given, so RunReduce reads
// --type, --force and --no-wait just inside its --into branch.
constexpr OptionRow kReduceOptions[] = {
    {.name = "--radius",
     .value = "R",
     .check = CheckRadius,
     .help = "cada columna del conjunto queda a R signos o menos de una reducida"},
    {.name = "--from",
     .value = "PRONÓSTICO",
     .help = "las reducidas pueden ser cualquier columna del desarrollo"},
    {.name = "--time",
     .value = "SEGUNDOS",
     .check = CheckTime,
     .help = "tiempo de la búsqueda (10 sin --time ni --iterations)"},
    {.name = "--iterations",
     .value = "N",
     .check = CheckCount,
     .help = "pasos de cada búsqueda: la misma salida con la\nmisma --seed y --threads"},
    {.name = "--seed", .value = "N", .check = CheckSeed, .help = "semilla de las búsquedas (1)"},
    kThreadsRow,
    {.name = "--json", .help = "el informe como un objeto JSON"},
    {.name = "--into", .value = "DIR", .help = "escribe la reducción como combinación en DIR"},
    {.name = "--type", .value = "0|1", .check = CheckType, .within = "--into"},
    {.name = "--force", .within = "--into"},
    {.name = "--no-wait", .within = "--into"},
};

}  // namespace

// The fewest words is zero, so RunReduce must test that words is not empty before it reads
// words[0].
extern const CommandForm kReduceCommand = {
    .name = "reduce",
    .run = RunReduce,
    .words = "[DIR|-]",
    .word_count = {0, 1, "indique como mucho un directorio o '-'"},
    .options = kReduceOptions,
    .summary = "reduce un conjunto de columnas con garantía de aciertos",
    .about =
        "Del conjunto de columnas (la combinación de DIR sin sus excluidas, o las columnas de\n"
        "la entrada estándar, una por línea, con DIR '-' o sin él) elige unas pocas de modo que\n"
        "cada columna del conjunto quede a R signos o menos (en los partidos 1 a 14) de una\n"
        "elegida: si los resultados son una columna del conjunto, una elegida tiene al menos\n"
        "14 - R aciertos en los partidos 1 a 14 (con R = 1, garantía de 13 aciertos).\n"
        "Sin --from las elegidas son columnas del conjunto; con --from PRONÓSTICO (15 signos\n"
        "de partido, \"1 X2 1X2 ...\") pueden ser cualquier columna de su desarrollo, y una\n"
        "columna del conjunto fuera de él se rechaza. Las columnas van a la salida estándar y\n"
        "el informe a la de errores; con --into DIR se escriben como combinación, como build,\n"
        "y el informe va a la salida estándar. El informe dice el tamaño, la garantía, la cota\n"
        "de recubrimiento (las columnas distintas entre las que cubre una sola, redondeado\n"
        "hacia arriba) y la razón con ella, y el mejor tamaño conocido de un pronóstico puro.\n"
        "Busca con un hilo por búsqueda (--threads N) y acaba al llegar a la cota o al mejor\n"
        "tamaño conocido; los códigos de Hamming y de Golay se construyen sin buscar.\n",
};

}  // namespace comb1x2
