#include "dos/child_programs.h"

#include <array>

#include "dialogs/message_box.h"
#include "dos/data_segment.h"
#include "dos/result_status.h"
#include "dos/strings.h"
#include "pc/dos_errors.h"
#include "pc/dos_exec.h"
#include "pc/memory.h"
#include "pc/text/text.h"
#include "screen/saved_areas.h"
#include "screen/video.h"

namespace dos {
namespace {

// Spelt "insuficioente" on purpose: the message reads as the program has always shown it.
constexpr auto kNoMemory =
    " ERROR: Memoria convencional insuficioente. No se puede ejecutar programa "_cp850;
constexpr auto kTooManyFiles = " ERROR: Demasiados archivos abiertos "_cp850;
constexpr auto kFilesAdvice = " Consejo: Aumente el nº de \"FILES\" en su CONFIG.SYS "_cp850;

constexpr size_t kPathBytes = 81;  // 80 characters and the terminator
constexpr size_t kLongestTail = 78;
constexpr uint8_t kCarriageReturn = 0x0D;

// DOS reads the parameter block and the command tail from the program's data segment.
constexpr pc::FarPtr kParameterBlockArea = kExecParameterBlock;
constexpr pc::FarPtr kCommandTailArea = kExecCommandTail;

struct Runner {
  std::array<uint8_t, kPathBytes> path{};
  screen::ScreenHandle saved = 0;  // Invariant: held only while a child is being run
};
Runner runner;

DirectoryLookup directory_lookup = nullptr;

// Length byte, text, carriage return: 80 bytes at most.
void PutCommandTail(const uint8_t* text) {
  const std::string_view tail = text ? View(text).substr(0, kLongestTail) : std::string_view{};
  pc::PokeByte(kCommandTailArea, static_cast<uint8_t>(tail.size()));
  for (size_t i = 0; i < tail.size(); ++i)
    pc::PokeByte(pc::Advance(kCommandTailArea, 1 + static_cast<uint32_t>(i)),
                 static_cast<uint8_t>(tail[i]));
  pc::PokeByte(pc::Advance(kCommandTailArea, 1 + static_cast<uint32_t>(tail.size())),
               kCarriageReturn);
  pc::dos::WriteExecParameterBlock(kParameterBlockArea, {0, kCommandTailArea, {}, {}});
}

bool SavesScreen(uint16_t mode) { return mode == kScreenSaved || mode == kScreenSavedAndCleared; }

bool SetScreenAside(uint16_t mode) {
  if (!SavesScreen(mode)) return true;
  runner.saved = screen::SaveScreen(0);
  if (runner.saved == 0) return false;
  if (mode == kScreenSavedAndCleared) screen::ClearPage(0);
  return true;
}

void PutScreenBack() {
  if (runner.saved == 0) return;
  screen::RestoreScreen(runner.saved);
  runner.saved = 0;
}

// The program's path: the name itself, or the configured directory with the name behind it.
bool BuildProgramPath(const uint8_t* program, uint16_t directory_index) {
  runner.path.fill(0);
  if (directory_index != kProgramNameIsPath) {
    if (!directory_lookup || !directory_lookup(directory_index, runner.path.data())) return false;
    runner.path.back() = 0;
  }
  if (program) AppendString(runner.path, program, kPathBytes - 1);
  runner.path.back() = 0;
  return true;
}

bool ReportOutcome(const pc::dos::DosReply& reply) {
  if (reply.ok()) return ReturnSuccess();
  if (reply.ax == pc::dos::kInsufficientMemory) {
    dialogs::MessageBox(dialogs::TwoLines(kNoMemory.data(), nullptr));
  } else if (reply.ax == pc::dos::kTooManyOpenFiles) {
    dialogs::MessageBox(dialogs::TwoLines(kTooManyFiles.data(), kFilesAdvice.data()));
  }
  return ReturnFailure();  // not found, and anything else, without a message
}

}  // namespace

void SetDirectoryLookup(DirectoryLookup lookup) { directory_lookup = lookup; }

bool RunProgram(const uint8_t* program, uint16_t directory_index, uint16_t screen_mode,
                const uint8_t* command_tail) {
  PutCommandTail(command_tail);
  if (!SetScreenAside(screen_mode)) return ReturnFailure();
  if (!BuildProgramPath(program, directory_index)) {
    PutScreenBack();
    return ReturnFailure();
  }
  const pc::dos::DosReply reply = pc::dos::LoadAndExecute(
      pc::dos::kLoadAndExecute, View(runner.path.data()), kParameterBlockArea);
  PutScreenBack();
  return ReportOutcome(reply);
}

void ResetChildPrograms() {
  runner = Runner{};
  directory_lookup = nullptr;
}

}  // namespace dos
