/*
 * Builds the whole results page as one HTML string, with the style sheet inside it.
 * ResultsPageHtml writes the head and the heading once, then a section for each result counted:
 * its matches, its prize table and, when asked for, the money and the prized columns. Each helper
 * returns a finished fragment, so their order on the page is just the order in which they are
 * joined. Club names and other cell text are escaped on the way in, mostly by Cell.
 */
#include "comb1x2/text/results_page.h"

#include <cstdio>

#include "comb1x2/text/column_text.h"
#include "comb1x2/text/fault_text.h"
#include "comb1x2/text/html_text.h"
#include "comb1x2/text/matchday_text.h"
#include "comb1x2/text/prize_report.h"
#include "screen/packed_column.h"

namespace comb1x2 {
namespace {

// Narrow screens first: the tables take the page's width and long names wrap, so nothing needs
// a sideways scroll at 360 pixels.
constexpr const char* kStyle =
    "body { font-family: sans-serif; margin: 0 auto; padding: 0.8em; max-width: 40em; "
    "color: #111; background: #fff; }\n"
    "h1 { font-size: 1.4em; margin: 0.2em 0; }\n"
    "h2 { font-size: 1.15em; margin: 1.2em 0 0.4em; }\n"
    "table { border-collapse: collapse; width: 100%; margin: 0.4em 0; }\n"
    "th, td { padding: 0.25em 0.4em; border-bottom: 1px solid #ccc; text-align: left; "
    "overflow-wrap: anywhere; }\n"
    "td.n, th.n { text-align: right; white-space: nowrap; }\n"
    "td.s { font-family: monospace; font-weight: bold; text-align: center; }\n"
    "code { font-family: monospace; overflow-wrap: anywhere; }\n"
    "p.nota { font-size: 0.9em; color: #444; }\n";

// The text is escaped here, so callers pass it raw: escaping it beforehand would show the
// entities, and markup passed in would appear as text. The class is written as it comes, so it
// must be a plain name from the code.
std::string Cell(const std::string& text, const char* css_class = nullptr) {
  return std::string("<td") + (css_class ? std::string(" class=\"") + css_class + "\"" : "") + ">" +
         HtmlEscaped(text) + "</td>";
}

std::string Heading(const ResultsPage& page) {
  std::string html = "<h1>Escrutinio de la peña</h1>\n";
  if (page.matchday) {
    html += "<p>Jornada " + std::to_string(page.matchday->matchday);
    // A matchday record may carry no season; the paragraph then shows the matchday alone.
    if (page.matchday->season != app::kNoSeason)
      html += " · Temporada " + HtmlEscaped(SeasonText(page.matchday->season));
    html += "</p>\n";
  }
  return html;
}

// The two club columns appear only with a matchday record. The header and the rows test the same
// condition and must keep doing so, or the cells would shift under the wrong titles.
std::string MatchesTable(const ResultsPage& page, screen::PackedColumn winning) {
  const auto signs = screen::ColumnText(winning);
  std::string html = "<table>\n<tr><th class=\"n\">Partido</th>";
  if (page.matchday) html += "<th>Casa</th><th>Fuera</th>";
  html += "<th>Resultado</th></tr>\n";
  for (size_t m = 0; m < screen::kMatches; ++m) {
    html += "<tr>" + Cell(std::to_string(m + 1), "n");
    // Clubs are numbered in pairs, home then away: match 1 takes clubs 0 and 1, and match 15 takes
    // 28 and 29.
    if (page.matchday)
      html += Cell(ClubName(*page.matchday, 2 * m)) + Cell(ClubName(*page.matchday, 2 * m + 1));
    html += Cell(std::string(1, static_cast<char>(signs[m])), "s") + "</tr>\n";
  }
  return html + "</table>\n";
}

std::string PrizeTable(const scrutiny::HitTally& tally) {
  std::string html =
      "<h2>Premios del escrutinio</h2>\n<table>\n<tr><th>Aciertos</th><th class=\"n\">Columnas"
      "</th></tr>\n";
  for (int hits = scrutiny::kAllFifteen; hits >= 0; --hits)
    html += "<tr>" + Cell(HitsInWords(hits)) + Cell(Grouped(tally.prizes[hits]), "n") + "</tr>\n";
  html += "</table>\n<p>Columnas escrutadas: " + Grouped(tally.columns_counted) + "</p>\n";
  return html + "<p class=\"nota\">" + HtmlEscaped(kCountingRule) + "</p>\n";
}

// Three columns, the count of columns under the category, so that euros of nine figures still
// fit a phone's width.
std::string MoneyTable(const scrutiny::HitTally& tally, const MoneyRequest& money) {
  const Winnings winnings = ComputeWinnings(tally, money.prizes);
  std::string html =
      "<h2>Premios en euros</h2>\n<table>\n<tr><th>Categoría</th><th class=\"n\">Premio</th>"
      "<th class=\"n\">Ganancias</th></tr>\n";
  for (int hits = scrutiny::kAllFifteen; hits >= 0; --hits) {
    const auto& prize = money.prizes[static_cast<size_t>(hits)];
    // Only the categories given in the list get a row, unlike in WriteMoney, which shows 10 to 15
    // regardless. A prize given as 0 keeps its row, with 0,00 €. The total is unaffected, since a
    // category without a prize adds nothing.
    if (!prize) continue;
    const uint32_t columns = tally.prizes[hits];
    // This first cell is put together by hand because Cell would escape its line break and small
    // print.
    html += "<tr><td>" + HtmlEscaped(HitsInWords(hits)) + "<br><small>" + Grouped(columns) +
            (columns == 1 ? " columna" : " columnas") + "</small></td>" +
            Cell(Euros(*prize) + " €", "n") +
            Cell(Euros(winnings.per_category[static_cast<size_t>(hits)]) + " €", "n") + "</tr>\n";
  }
  html += "</table>\n<p><strong>Total: " + Euros(winnings.total) + " €</strong></p>\n";
  if (money.members == 0) return html;
  const Shares shares = ShareOut(winnings.total, money.members);
  html += "<p>Socios: " + Grouped(money.members) + ". A cada uno: <strong>" + Euros(shares.each) +
          " €</strong>";
  // The sentence is left open above, so that the cents left over can join it before the full stop;
  // when the total divides evenly they are not mentioned.
  if (shares.syndicate != 0) html += "; para la peña quedan " + Euros(shares.syndicate) + " €";
  return html + ".</p>\n";
}

std::string PrizedTable(const std::vector<PrizedColumn>& prized, int min_hits) {
  std::string html = "<h2>Columnas con " + std::to_string(min_hits) +
                     " o más aciertos: " + Grouped(prized.size()) + "</h2>\n";
  // With no columns to list, the heading and its count of 0 stand without a table.
  if (prized.empty()) return html;
  html +=
      "<table>\n<tr><th class=\"n\">Fichero</th><th class=\"n\">Columna</th><th>Signos</th>"
      "<th class=\"n\">Aciertos</th></tr>\n";
  for (const PrizedColumn& p : prized) {
    // The remainder keeps the file number to three digits, which fit the buffer with their
    // terminator. File 7 shows as 007.
    char file[8];
    std::snprintf(file, sizeof file, "%03u", p.file % 1000);
    html += "<tr>" + Cell(file, "n") + Cell(Grouped(p.position), "n") + "<td><code>" +
            HtmlEscaped(ColumnLine(p.column)) + "</code></td>" + Cell(std::to_string(p.hits), "n") +
            "</tr>\n";
  }
  return html + "</table>\n";
}

}  // namespace

std::string ResultsPageHtml(const ResultsPage& page) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Escrutinio de la peña</title>\n<style>\n" +
      std::string(kStyle) + "</style>\n</head>\n<body>\n" + Heading(page);
  for (const ResultCount& count : page.counts) {
    html += "<section>\n";
    // With a single result its signs are already in the matches table, so the heading is needed
    // only to tell several sections apart.
    if (page.counts.size() > 1)
      html += "<h2>Resultado <code>" + HtmlEscaped(ColumnLine(count.winning)) + "</code></h2>\n";
    html += MatchesTable(page, count.winning) + PrizeTable(count.tally);
    if (page.money) html += MoneyTable(count.tally, *page.money);
    // A minimum of 0 means that no list was asked for, not a list of all the columns.
    if (page.min_hits != 0) html += PrizedTable(count.prized, page.min_hits);
    html += "</section>\n";
  }
  return html + "</body>\n</html>\n";
}

}  // namespace comb1x2
