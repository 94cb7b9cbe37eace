/*
 * Turns numbers and combination faults into the Spanish wording of the tool's messages. FaultText
 * picks one sentence for a fault and fills it from the PAR header, from the place of the fault, or
 * from both. It formats most larger figures with Grouped, which Counted also uses for a number
 * followed by its noun.
 */
#include "comb1x2/text/fault_text.h"

#include "comb1x2/combination/combination_builder.h"

namespace comb1x2 {

using scrutiny::CombinationFault;

std::string Grouped(uint64_t number) {
  std::string digits = std::to_string(number);
  // Works from the right, so the positions still to come are not shifted by the dots already put
  // in: "16320000" becomes "16320.000" and then "16.320.000". Three digits or fewer stay as they
  // are.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ".");
  return digits;
}

std::string Counted(uint64_t number, const std::string& singular, const std::string& plural) {
  return Grouped(number) + " " + (number == 1 ? singular : plural);
}

// Each fault reads only some fields of p, and the others may keep their defaults. The limits 1 to
// 1000, 65.280 and 50 are literals in the texts, so a change of the checks has to be repeated
// here.
std::string FaultText(CombinationFault fault, const scrutiny::ParHeader& h, const FaultPlace& p) {
  const std::string file = ColumnFileName(p.file);
  switch (fault) {
    case CombinationFault::kNone: return "combinación válida";
    case CombinationFault::kParTooShort:
      return std::string(kParFileName) + ": demasiado corto para su cabecera";
    case CombinationFault::kFileCount:
      return std::string(kParFileName) + ": " + std::to_string(h.file_count) +
             " ficheros de columnas (deben ser de 1 a 1000)";
    case CombinationFault::kLastFileBytes:
      return std::string(kParFileName) + ": tamaño del último fichero " +
             Grouped(h.last_file_bytes) + " (debe ser múltiplo de 4, de 4 a 65.280)";
    case CombinationFault::kFormatType:
      return std::string(kParFileName) + ": tipo de formato " + std::to_string(h.type) +
             " desconocido";
    case CombinationFault::kChecksumTableOutside:
      return std::string(kParFileName) + ": la tabla de sumas de control no cabe en el fichero";
    case CombinationFault::kParChecksum:
      return std::string(kParFileName) + ": suma de control incorrecta";
    case CombinationFault::kColumnFileSize:
      return file + ": tamaño " + Grouped(p.size) + " (debe ser 65.280)";
    case CombinationFault::kLastColumnFileSize:
      // The upper bound follows the header: with 400 bytes announced, the text says 400 to 428.
      return file + ": tamaño " + Grouped(p.size) + " (debe ser de " + Grouped(h.last_file_bytes) +
             " a " + Grouped(h.last_file_bytes + 28u) + ")";
    case CombinationFault::kInvalidSign:
      // p.column counts from 0 and the message from 1.
      return file + ", columna " + Grouped(p.column + 1u) + ": signo no válido";
    case CombinationFault::kTooManyAllOnes: return file + ": más de 50 columnas todo -UNOS-";
    case CombinationFault::kFileChecksum: return file + ": suma de control incorrecta";
    case CombinationFault::kExcludedCount:
      return Grouped(p.excluded) + " columnas excluidas; " + std::string(kParFileName) +
             " indica " + Grouped(h.excluded) + " (se admiten de " + Grouped(h.excluded) + " a " +
             Grouped(h.excluded + 7u) + ")";
  }
  // Reached only by a value that none of the cases names.
  return "defecto desconocido";
}

}  // namespace comb1x2
