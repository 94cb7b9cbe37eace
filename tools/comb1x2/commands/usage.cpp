// The help texts of the tool and its commands, written from the commands' tables.
#include "comb1x2/commands/usage.h"

#include "comb1x2/commands/commands.h"

namespace comb1x2 {
namespace {

constexpr size_t kLineWidth = 80;   // no synopsis line passes the terminal's width
constexpr size_t kHelpColumn = 21;  // where the help of a listed option starts
constexpr std::string_view kEntryIndent = "  ";
constexpr std::string_view kSummaryIndent = "      ";

constexpr std::string_view kToolAbout =
    "Uso: comb1x2 ORDEN ...\n"
    "Construye, comprueba, lista y escruta combinaciones de quinielas (COMB_1X2.PAR,\n"
    "COMB_1X2.000 ... y COMBIMAT.1X2 en un directorio), y prepara el resto de la copia de\n"
    "cada socio (JORNADA.1X2 y PERSCOP.1X2).\n"
    "\n"
    "Órdenes:\n";

constexpr std::string_view kHelpEntry =
    "  help [ORDEN]\n"
    "      la ayuda de la herramienta o de una orden (como ORDEN --help)\n";

constexpr std::string_view kToolClosing =
    "\n"
    "check, scrutinize, possible y stats leen cada fichero una vez, con --threads N hilos\n"
    "(sin la opción, tantos como procesadores puede usar: su máscara de afinidad y la cuota\n"
    "de CPU de su cgroup). ESCRUTINIO_KERNEL (portable, avx2, avx512 o avx512-popcnt) elige\n"
    "la vía de cálculo; sin ella, la más ancha del procesador.\n"
    "Las opciones se escriben --opción VALOR o --opción=VALOR; '-' es la entrada estándar.\n"
    "comb1x2 --version escribe la versión.\n"
    "Estado de salida: 0 hecho; 1 combinación o entrada no válida, o fichero que no se puede\n"
    "leer o escribir; 2 uso incorrecto.\n";

// Columns on the terminal: UTF-8 continuation bytes take none.
size_t Columns(std::string_view text) {
  size_t columns = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
  return columns;
}

std::string NameAndValue(const OptionRow& row) {
  return row.Flag() ? std::string(row.name) : std::string(row.name) + " " + std::string(row.value);
}

// "[--prizes FICHERO|LISTA [--members N]]": an option with those that go only with it.
std::string Bracketed(const CommandForm& form, const OptionRow& row) {
  std::string text = "[" + NameAndValue(row);
  for (const OptionRow& inner : form.options)
    if (inner.within == row.name) text += " " + Bracketed(form, inner);
  return text + "]";
}

// The pieces of a synopsis, each kept on one line.
std::vector<std::string> SynopsisPieces(const CommandForm& form) {
  std::vector<std::string> pieces = {std::string(form.name)};
  if (!form.words.empty()) pieces.emplace_back(form.words);
  for (const OptionRow& row : form.options)
    if (row.within.empty()) pieces.push_back(Bracketed(form, row));
  if (!form.input.empty()) pieces.emplace_back(form.input);
  return pieces;
}

// `lead` and the synopsis, wrapped before kLineWidth under the command's first word.
std::string Synopsis(const CommandForm& form, std::string_view lead) {
  const std::vector<std::string> pieces = SynopsisPieces(form);
  const std::string indent(Columns(lead) + Columns(form.name) + 1, ' ');
  std::string text = std::string(lead) + pieces.front();
  size_t column = Columns(text);
  for (size_t i = 1; i < pieces.size(); ++i) {
    const size_t width = Columns(pieces[i]);
    if (i > 1 && column + 1 + width > kLineWidth) {
      text += "\n" + indent;
      column = indent.size();
    } else {
      text += " ";
      ++column;
    }
    text += pieces[i];
    column += width;
  }
  return text + "\n";
}

// "  --jornada N        el número de la jornada", a help of several lines going on under itself.
std::string OptionLines(const CommandForm& form) {
  std::string text;
  const std::string indent(kHelpColumn, ' ');
  for (const OptionRow& row : form.options) {
    if (row.help.empty()) continue;
    const std::string head = std::string(kEntryIndent) + NameAndValue(row);
    const size_t width = Columns(head);
    text += head + std::string(width + 2 <= kHelpColumn ? kHelpColumn - width : 2, ' ');
    for (char c : row.help) text += c == '\n' ? "\n" + indent : std::string(1, c);
    text += "\n";
  }
  return text;
}

std::string ToolUsage() {
  std::string text(kToolAbout);
  for (const CommandForm* form : CommandTable())
    text += Synopsis(*form, kEntryIndent) + std::string(kSummaryIndent) +
            std::string(form->summary) + "\n";
  return text + std::string(kHelpEntry) + std::string(kToolClosing);
}

}  // namespace

std::string CommandUsage(const CommandForm& form) {
  return Synopsis(form, "Uso: comb1x2 ") + std::string(form.about) + OptionLines(form) +
         std::string(form.closing);
}

std::string UsageOf(const std::string& command) {
  const CommandForm* form = FindCommand(command);
  return form == nullptr ? ToolUsage() : CommandUsage(*form);
}

}  // namespace comb1x2
