/*
 * Carries out the DOS call that runs a child program (function 4Bh). LoadAndExecute checks the
 * program file, the handles and the memory, then turns the parameter block in PC memory into a
 * ChildRequest of host strings and hands it to the front end, which runs the child. The child's
 * exit code stays in a module variable until the next successful run or a reset.
 */
#include "pc/dos_exec.h"

#include <sys/stat.h>

#include "pc/dos_call.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "pc/front_end.h"
#include "pc/path_translation.h"
#include "pc/text/cp850.h"

namespace pc::dos {
namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
// An environment block is at most 32 KB; a scan stops there, so a block without its ending
// empty string cannot run the read on through memory.
constexpr uint32_t kEnvironmentLimit = 0x8000;

// Changes only when a child has run: a refused or failed call leaves the code of the child before
// it.
uint8_t last_exit_code = 0;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

FarPtr ReadFarPtr(FarPtr at) {
  return {PeekWord(Advance(at, 2)), PeekWord(at)};  // offset first, then segment
}

// The mirror of ReadFarPtr: both must keep the offset in the lower word.
void WriteFarPtr(FarPtr at, FarPtr value) {
  PokeWord(at, value.offset);
  PokeWord(Advance(at, 2), value.segment);
}

// The "NAME=value" strings of an environment block, up to the empty string that ends them.
std::vector<std::string> EnvironmentStrings(uint16_t segment) {
  std::vector<std::string> strings;
  std::string current;
  FarPtr at{segment, 0};
  for (uint32_t scanned = 0; scanned < kEnvironmentLimit; ++scanned, at = Advance(at, 1)) {
    const uint8_t c = PeekByte(at);
    if (c != 0) {
      current.push_back(static_cast<char>(c));
      continue;
    }
    // A zero byte with nothing collected is the empty string at the end: "A=1", 0, "B=2", 0, 0
    // gives two strings. Text still without its zero byte when the limit is reached is dropped.
    if (current.empty()) break;
    strings.push_back(cp850::ToUtf8(current));
    current.clear();
  }
  return strings;
}

// The handles below kFirstFileHandle are not available for files, so they are taken off the
// table's size before comparing.
bool NoHandleFree() { return OpenFileHandles() >= kHandleCount - kFirstFileHandle; }

// Where the program lies on the host, or the DOS error that says why it cannot be loaded.
uint16_t FindProgram(std::string_view path, std::string& host_path) {
  const HostPath host = ToHostPath(path);
  // A bad drive letter is reported as path not found; the other translation errors pass through
  // unchanged.
  if (host.error == kInvalidDrive) return kPathNotFound;
  if (host.error != 0) return host.error;
  if (!host.exists) return kFileNotFound;
  struct stat st {};
  if (stat(host.path.c_str(), &st) != 0) return kFileNotFound;
  // A folder or a device exists but cannot be run, so it gets access denied and not file not
  // found.
  if (!S_ISREG(st.st_mode)) return kAccessDenied;
  host_path = host.path;
  return 0;
}

}  // namespace

// The block is 14 bytes: the environment segment at 0, then far pointers at 2, 6 and 10.
// WriteExecParameterBlock uses the same offsets.
ExecParameterBlock ReadExecParameterBlock(FarPtr at) {
  return {PeekWord(at), ReadFarPtr(Advance(at, 2)), ReadFarPtr(Advance(at, 6)),
          ReadFarPtr(Advance(at, 10))};
}

void WriteExecParameterBlock(FarPtr at, const ExecParameterBlock& block) {
  PokeWord(at, block.environment);
  WriteFarPtr(Advance(at, 2), block.command_tail);
  WriteFarPtr(Advance(at, 6), block.first_fcb);
  WriteFarPtr(Advance(at, 10), block.second_fcb);
}

// The first byte is the length and the text starts at the second. A carriage return ends the text
// early, even when the length counts further.
std::string CommandTailText(FarPtr tail) {
  const uint8_t length = PeekByte(tail);
  std::string text;
  for (uint8_t i = 0; i < length; ++i) {
    const uint8_t c = PeekByte(Advance(tail, 1u + i));
    if (c == kCarriageReturn) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

// Only blanks separate arguments; quotes have no special meaning.
std::vector<std::string> ArgumentsOfTail(std::string_view tail) {
  std::vector<std::string> arguments;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && IsBlank(tail[i])) ++i;
    const size_t start = i;
    while (i < tail.size() && !IsBlank(tail[i])) ++i;
    // Blanks at the end leave start equal to i, so a tail of three spaces gives no arguments
    // rather than an empty one.
    if (i > start) arguments.push_back(cp850::ToUtf8(tail.substr(start, i - start)));
  }
  return arguments;
}

// The order of the checks decides which error the caller sees when several apply. An error
// injected by the front end comes before them all.
DosReply LoadAndExecute(uint8_t subfunction, std::string_view path, FarPtr parameter_block) {
  if (const auto injected = EnterDos(0x4B, path)) return DosReply::Error(*injected);
  if (subfunction != kLoadAndExecute) return DosReply::Error(kInvalidFunction);
  ChildRequest request;
  if (const uint16_t e = FindProgram(path, request.host_path)) return DosReply::Error(e);
  if (NoHandleFree()) return DosReply::Error(kTooManyOpenFiles);
  if (LargestFreeBlock() < kChildParagraphs) return DosReply::Error(kInsufficientMemory);
  const ExecParameterBlock block = ReadExecParameterBlock(parameter_block);
  request.dos_path = std::string(path);
  request.parameter_block = parameter_block;
  // The tail keeps its raw code page bytes, while the arguments made from it are UTF-8.
  request.command_tail = CommandTailText(block.command_tail);
  request.arguments = ArgumentsOfTail(request.command_tail);
  // Segment 0 asks for the parent's environment, so there is no block to read.
  request.inherits_environment = block.environment == 0;
  if (!request.inherits_environment) request.environment = EnvironmentStrings(block.environment);
  const ExecReply reply = TheFrontEnd().RunChild(request);
  if (reply.error != 0) return DosReply::Error(reply.error);
  last_exit_code = reply.exit_code;
  return DosReply::Value(0);
}

uint8_t LastChildExitCode() { return last_exit_code; }
void ResetExec() { last_exit_code = 0; }

}  // namespace pc::dos
