// comb1x2 scrutinize: the test, then the count of the combination against one or more winning
// columns with the folder's mismatch table, and a prize table for each; optionally the columns
// that won.
#include <ostream>

#include "comb1x2/combination/folder_lock.h"
#include "comb1x2/combination/host_walk.h"
#include "comb1x2/combination/parallel_walk.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/prize_options.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/scoring/several_results.h"
#include "comb1x2/text/column_text.h"
#include "comb1x2/text/prize_report.h"

namespace comb1x2 {
namespace {

struct Request {
  std::vector<screen::PackedColumn> results;
  bool several = false;  // more than one result asked for, or a results file: a list of tables
  bool json = false;
  int min_hits = 0;  // 0: no listing of the prized columns
  std::optional<MoneyRequest> money;
};

std::string SignsOf(screen::PackedColumn column) {
  const auto signs = screen::ColumnText(column);
  return std::string(signs.begin(), signs.end());
}

// The words and options of the command as a request; an error is bad usage (status 2), a results
// file that cannot be read a refusal (status 1).
int ReadRequest(const SplitArguments& split, const ToolStreams& io, Request& request) {
  for (size_t i = 1; i < split.words.size(); ++i) {
    const auto winning = ParseSigns(split.words[i]);
    if (!winning)
      return UsageError(io, "scrutinize",
                        "la columna ganadora debe tener 15 signos 1, X, 2: " + split.words[i]);
    request.results.push_back(*winning);
  }
  if (split.options.contains("--results")) {
    std::string reason;
    if (!ReadResultsFile(*split.options.at("--results"), io.in, request.results, reason))
      return Refused(io, reason);
  }
  if (request.results.empty()) return UsageError(io, "scrutinize", "indique la columna ganadora");
  request.several = request.results.size() > 1 || split.options.contains("--results");
  request.json = split.options.contains("--json");
  if (split.options.contains("--prized")) {
    const std::string value = *split.options.at("--prized");
    const int n = value.size() == 2 && std::isdigit(static_cast<unsigned char>(value[0])) &&
                          std::isdigit(static_cast<unsigned char>(value[1]))
                      ? std::stoi(value)
                      : -1;
    if (n < kFewestPrizedHits || n > 15)
      return UsageError(io, "scrutinize", "--prized va de 10 a 15");
    request.min_hits = n;
  }
  return ReadMoneyRequest(split, io, request.money);
}

void WriteJson(const ToolStreams& io, const Request& request,
               const std::vector<ResultCount>& counts) {
  std::string json = request.several ? "[" : "";
  for (size_t i = 0; i < counts.size(); ++i) {
    std::string object =
        PrizeJson(counts[i].tally, request.several ? SignsOf(counts[i].winning) : "");
    if (request.min_hits != 0)
      object.insert(object.size() - 1, ", \"prized\": " + PrizedJson(counts[i].prized));
    if (request.money)
      object.insert(object.size() - 1,
                    ", \"money\": " + MoneyJson(counts[i].tally, *request.money));
    json += (i > 0 ? ", " : "") + object;
  }
  io.out << json << (request.several ? "]" : "") << "\n";
}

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

}  // namespace

int RunScrutinize(const Arguments& arguments, const ToolStreams& io) {
  const SplitArguments split =
      Split(arguments, {"--prized", "--results", "--prizes", "--members", "--threads"}, {"--json"});
  if (split.help) return ShowUsage(io, "scrutinize");
  if (!split.error.empty()) return UsageError(io, "scrutinize", split.error);
  if (split.words.empty())
    return UsageError(io, "scrutinize", "indique un directorio y la columna ganadora");
  unsigned threads = 1;
  if (!ThreadsOption(split, io, "scrutinize", threads)) return kExitUsage;
  Request request;
  if (const int status = ReadRequest(split, io, request); status != kExitDone) return status;
  const std::filesystem::path folder = split.words[0];
  if (!FolderExists(io, folder)) return kExitRefused;
  const FolderLock lock = LockFolderForReading(folder);  // no build changes it meanwhile

  std::vector<uint8_t> table_bytes;
  std::string table_fault;
  if (!LoadTableBeforeTheWalk(folder, threads, table_bytes, table_fault))
    return Refused(io, table_fault);
  const scrutiny::MismatchTable table = scrutiny::AcceptMismatchTable(table_bytes);

  std::vector<ResultCount> counts;
  for (screen::PackedColumn winning : request.results) counts.push_back({winning, {}, {}});
  WalkStop stop;
  if (!TestAndCountResults(folder, threads, table, request.min_hits, counts, stop))
    return Refused(io, "combinación no válida: " + stop.reason);
  request.json ? WriteJson(io, request, counts) : WriteText(io, request, counts);
  return kExitDone;
}

}  // namespace comb1x2
