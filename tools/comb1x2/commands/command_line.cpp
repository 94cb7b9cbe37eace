#include "comb1x2/commands/command_line.h"

#include <algorithm>
#include <ostream>

namespace comb1x2 {

SplitArguments Split(const Arguments& arguments, const std::vector<std::string>& with_value,
                     const std::vector<std::string>& flags) {
  const auto known = [](const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
  };
  SplitArguments split;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // "--opt=value" is "--opt value"; the value may itself hold '='.
    const size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
    if (equals != std::string::npos) {
      const std::string name = word.substr(0, equals);
      if (!known(with_value, name)) {
        split.error = known(flags, name) ? name + " no lleva valor" : "opción desconocida " + name;
        return split;
      }
      split.options[name] = word.substr(equals + 1);
    } else if (word == "--help" || word == "-h") {
      split.help = true;
    } else if (known(with_value, word)) {
      if (i + 1 == arguments.size()) {
        split.error = "falta el valor de " + word;
        return split;
      }
      split.options[word] = arguments[++i];
    } else if (known(flags, word)) {
      split.options[word] = std::nullopt;
    } else if (word.size() > 1 && word.front() == '-' && word != "-") {
      split.error = "opción desconocida " + word;
      return split;
    } else {
      split.words.push_back(word);
    }
  }
  return split;
}

int UsageError(const ToolStreams& io, const std::string& command, const std::string& why) {
  io.err << "comb1x2: " << why << "\n" << UsageOf(command);
  return kExitUsage;
}

int Refused(const ToolStreams& io, const std::string& why) {
  io.err << "comb1x2: " << why << "\n";
  return kExitRefused;
}

int ShowUsage(const ToolStreams& io, const std::string& command) {
  io.out << UsageOf(command);
  return kExitDone;
}

bool FolderExists(const ToolStreams& io, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (std::filesystem::is_directory(status)) return true;
  // A file given for the folder is named as such: "no existe" would send the user looking for it.
  Refused(io, std::filesystem::exists(status) ? folder.string() + " no es un directorio"
                                              : "no existe el directorio " + folder.string());
  return false;
}

}  // namespace comb1x2
