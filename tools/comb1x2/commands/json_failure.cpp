#include "comb1x2/commands/json_failure.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "comb1x2/commands/command_line.h"
#include "comb1x2/text/json_text.h"

namespace comb1x2 {
namespace {

// "comb1x2: no existe el directorio x\nUso: …" -> "no existe el directorio x"
std::string FirstMessage(const std::string& err) {
  std::string line = err.substr(0, err.find('\n'));
  constexpr std::string_view kPrefix = "comb1x2: ";
  if (line.starts_with(kPrefix)) line.erase(0, kPrefix.size());
  return line;
}

// Passes what is written on to the stream's own buffer, and tells whether anything was.
class WrittenOrNot : public std::streambuf {
 public:
  explicit WrittenOrNot(std::streambuf* target) : target_(target) {}
  bool Written() const { return written_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    written_ = true;
    return target_->sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    written_ = written_ || n > 0;
    return target_->sputn(s, n);
  }
  int sync() override { return target_->pubsync(); }

 private:
  std::streambuf* target_;
  bool written_ = false;
};

}  // namespace

bool AsksForJson(const CommandForm& form, const Arguments& arguments) {
  const bool has_json = std::any_of(form.options.begin(), form.options.end(),
                                    [](const OptionRow& row) { return row.name == "--json"; });
  return has_json && std::find(arguments.begin(), arguments.end(), "--json") != arguments.end();
}

int RunWithJsonFailure(const CommandForm& form, const Arguments& arguments, const ToolStreams& io) {
  // Standard output goes straight through (a listing may be long); the messages are held, to
  // be told in the object too.
  WrittenOrNot counted(io.out.rdbuf());
  std::ostream out(&counted);
  std::ostringstream err;
  const ToolStreams captured{io.in, out, err, io.input_is_terminal};
  const int status = RunCommand(form, arguments, captured);
  out.flush();
  io.err << err.str();
  if (status == kExitDone || counted.Written()) return status;
  const std::string why = JsonString(FirstMessage(err.str()));
  if (form.name == "check")
    io.out << "{\"valid\": false, \"reason\": " << why << "}\n";
  else
    io.out << "{\"error\": " << why << "}\n";
  return status;
}

}  // namespace comb1x2
