// comb1x2 kit: a member's copy of the organiser's folder, ready to hand out.
#include <filesystem>
#include <ostream>

#include "comb1x2/commands/command_line.h"
#include "comb1x2/commands/threads_option.h"
#include "comb1x2/installation/member_copy.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;

// The program that goes into the copy: the one named, else the escrutinio beside this comb1x2.
fs::path ProgramBesideThisTool() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path{} : self.parent_path() / "escrutinio";
}

bool EmptyOrMissing(const fs::path& folder) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(folder, error))) return true;
  return fs::is_directory(folder, error) && fs::is_empty(folder, error);
}

}  // namespace

int RunKit(const Arguments& arguments, const ToolStreams& io) {
  const SplitArguments split =
      Split(arguments, {"--program", "--threads"}, {"--without-program", "--force"});
  if (split.help) return ShowUsage(io, "kit");
  if (!split.error.empty()) return UsageError(io, "kit", split.error);
  if (split.words.size() != 2)
    return UsageError(io, "kit", "indique el directorio del organizador y el de la copia");
  const bool without_program = split.options.contains("--without-program");
  if (without_program && split.options.contains("--program"))
    return UsageError(io, "kit", "--program y --without-program no van juntas");
  CopySource source{split.words[0], {}, 1};
  if (!ThreadsOption(split, io, "kit", source.threads)) return kExitUsage;
  const fs::path out = split.words[1];
  if (!FolderExists(io, source.folder)) return kExitRefused;
  std::error_code error;
  if (fs::exists(out, error) && !fs::is_directory(out, error))
    return Refused(io, out.string() + " no es un directorio");
  if (!split.options.contains("--force") && !EmptyOrMissing(out))
    return Refused(io, out.string() + " no está vacío: use --force para escribir la copia en él");
  if (!without_program) {
    const auto named = split.options.find("--program");
    source.program =
        named != split.options.end() ? fs::path(*named->second) : ProgramBesideThisTool();
    if (!fs::is_regular_file(source.program, error))
      return Refused(io, "no se encuentra el programa " + source.program.string() +
                             ": use --program RUTA, o --without-program");
  }
  std::vector<CopyFile> files;
  std::string reason;
  if (!GatherMemberCopy(source, files, reason) || !WriteMemberCopy(out, files, reason))
    return Refused(io, reason);
  io.out << "Copia escrita en " << out.string() << "\n";
  return kExitDone;
}

}  // namespace comb1x2
