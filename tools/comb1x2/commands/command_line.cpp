/*
 * Turns raw arguments into a checked command line and runs the command with it, and holds the
 * endings the commands share. RunCommand calls ReadArguments, which splits the arguments by the
 * form's option table and then checks the result against the same table. The command's own
 * function is reached when there is neither a help request nor a fault. The ending helpers write a
 * message and return the exit status, so a command can return their result directly.
 */
#include "comb1x2/commands/command_line.h"

#include <algorithm>
#include <ostream>

namespace comb1x2 {
namespace {

// The pointer goes into the form's own table, so the table must outlive it. Null means that the
// command has no such option.
const OptionRow* RowOf(const CommandForm& form, std::string_view name) {
  const auto found = std::find_if(form.options.begin(), form.options.end(),
                                  [&](const OptionRow& row) { return row.name == name; });
  return found == form.options.end() ? nullptr : &*found;
}

// A lone "-" is an ordinary word, which lets a command use it for the standard input.
bool IsOptionWord(const std::string& word) {
  return word.size() > 1 && word.front() == '-' && word != "-";
}

// Words and options in order; stops at the first fault. `given` keeps the options in the order
// they came, for their checks.
void SplitWords(const CommandForm& form, const Arguments& arguments, ReadCommandLine& read,
                std::vector<const OptionRow*>& given) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // "--opt=value" is "--opt value"; the value may itself hold '='.
    const size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
    // Without '=' the position is npos and substr returns the whole word. "--from=a=b" gives the
    // name "--from" and the value "a=b".
    const std::string name = word.substr(0, equals);
    const OptionRow* row = RowOf(form, name);
    if (equals != std::string::npos) {
      if (row == nullptr || row->Flag()) {
        read.error = row != nullptr ? name + " no lleva valor" : "opción desconocida " + name;
        return;
      }
      read.line.options[name] = word.substr(equals + 1);
      read.line.all_values[name].push_back(*read.line.options[name]);
    } else if (word == "--help" || word == "-h") {
      // Reading goes on after a help request, and a later fault may still be recorded; RunCommand
      // looks at help first.
      read.help = true;
      continue;
    } else if (row != nullptr && !row->Flag()) {
      if (i + 1 == arguments.size()) {
        read.error = "falta el valor de " + word;
        return;
      }
      // The next argument is taken whatever it looks like, so "--clubs -" gets "-" as its value.
      // When an option is repeated, the last value stands here and all_values keeps them in order.
      read.line.options[name] = arguments[++i];
      read.line.all_values[name].push_back(*read.line.options[name]);
    } else if (row != nullptr) {
      read.line.options[name] = std::nullopt;
    } else if (IsOptionWord(word)) {
      read.error = "opción desconocida " + word;
      return;
    } else {
      read.line.words.push_back(word);
      continue;
    }
    // The row is not null here: words and help have continued, and unknown options have returned.
    given.push_back(row);
  }
}

// The faults the table can see once the line is line: the words, the values, the pairs.
std::string FaultOf(const CommandForm& form, const CommandLine& line,
                    const std::vector<const OptionRow*>& given) {
  const size_t words = line.words.size();
  if (words < form.word_count.fewest || words > form.word_count.most)
    return std::string(form.word_count.missing);
  for (const OptionRow* row : given) {
    if (row->check == nullptr) continue;
    const std::string& value = line.Value(std::string(row->name));
    if (std::string why = row->check(value); !why.empty()) return why;
  }
  // A separate pass, so that a bad value is reported before a missing companion option.
  for (const OptionRow* row : given)
    if (!row->within.empty() && !line.Has(std::string(row->within)))
      return std::string(row->name) + " va con " + std::string(row->within);
  return "";
}

}  // namespace

ReadCommandLine ReadArguments(const CommandForm& form, const Arguments& arguments) {
  ReadCommandLine read;
  std::vector<const OptionRow*> given;
  SplitWords(form, arguments, read, given);
  // A help request skips the table's checks, so "kit --help" is not refused for lacking its
  // directory.
  if (read.error.empty() && !read.help) read.error = FaultOf(form, read.line, given);
  return read;
}

int RunCommand(const CommandForm& form, const Arguments& arguments, const ToolStreams& io) {
  const std::string name(form.name);
  const ReadCommandLine read = ReadArguments(form, arguments);
  if (read.help) return ShowUsage(io, name);
  if (!read.error.empty()) return UsageError(io, name, read.error);
  return form.run(read.line, io);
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
  // status follows links, so a link to a folder passes, and with an error code it reports failure
  // without throwing.
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (std::filesystem::is_directory(status)) return true;
  // A file given for the folder is named as such: "no existe" would send the user looking for it.
  Refused(io, std::filesystem::exists(status) ? folder.string() + " no es un directorio"
                                              : "no existe el directorio " + folder.string());
  return false;
}

}  // namespace comb1x2
