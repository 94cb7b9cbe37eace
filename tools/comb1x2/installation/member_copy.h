#pragma once
// A member's copy of the organiser's folder: everything the program needs to run on a member's
// machine, laid out in a folder of its own (or packed into one archive).
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace comb1x2 {

// One file of the copy: its path inside the copy ("DOS/ZDOS.MAR"), its bytes and whether it is
// a program to run.
struct CopyFile {
  std::string name;
  std::vector<uint8_t> bytes;
  bool executable = false;
};

struct CopySource {
  std::filesystem::path folder;   // the organiser's folder
  std::filesystem::path program;  // escrutinio to put in the copy; empty: none
  unsigned threads = 1;           // for the test of the combination
};

// The files of the copy, in the order they are put in place (the PAR file last of the
// combination's). False with the reason when the combination fails its test, the mismatch table
// is refused, the folder's own CONFIGZ.1 does not check, or a file cannot be read. The folder is
// held with the readers' lock meanwhile, so no build changes it under the copy (where its file
// system takes no lock, a warning goes to `err`).
bool GatherMemberCopy(const CopySource& source, std::vector<CopyFile>& files, std::string& reason,
                      std::ostream& err);

// The copy's files put into `out`, which is made where missing, with its parents (removed again if
// the copy then fails). An old combination in `out` is replaced whole, its leftover column files
// removed; other files of `out` stay.
bool WriteMemberCopy(const std::filesystem::path& out, const std::vector<CopyFile>& files,
                     std::string& reason);

// The shell program Alt+D runs from DOS/: a script that starts the user's own shell.
extern const char* const kShellScript;
// LEEME.txt: how a member starts the program and which keys it has.
std::string MemberReadme(bool with_program);

}  // namespace comb1x2
