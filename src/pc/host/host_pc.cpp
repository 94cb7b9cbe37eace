#include "pc/host/host_pc.h"

#include <time.h>

#include <atomic>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <exception>
#include <thread>

#include "pc/bios_data.h"
#include "pc/dos_process.h"
#include "pc/front_end.h"
#include "pc/host/child_process.h"
#include "pc/host/display.h"
#include "pc/host/host_drives.h"
#include "pc/host/host_front_end.h"
#include "pc/host/host_settings.h"
#include "pc/host/keyboard_input.h"
#include "pc/host/program_path.h"
#include "pc/host/signals.h"
#include "pc/host/stderr_capture.h"
#include "pc/host/terminal.h"
#include "pc/interrupts.h"

namespace pc::host {
namespace {

// The 8253 timer gives 1,193,182 / 65,536 ticks a second: one every 54.925 ms.
constexpr long kTickNanoseconds = 54'925'493;
// After the process was stopped the clock is far ahead: the timer starts again from now rather
// than catching up with a burst of ticks.
constexpr long kLongestCatchUpSeconds = 1;

void AddNanoseconds(timespec& t, long ns) {
  t.tv_nsec += ns;
  while (t.tv_nsec >= 1'000'000'000) {
    t.tv_nsec -= 1'000'000'000;
    ++t.tv_sec;
  }
}

// The timer: sleeps to absolute times so that the ticks do not drift, and does one short thing
// on each.
void RunTimer(const std::atomic<bool>& running, HostFrontEnd& cpu) {
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  while (running.load()) {
    AddNanoseconds(next, kTickNanoseconds);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - next.tv_sec > kLongestCatchUpSeconds) next = now;
    RaiseTimerTick();
    cpu.Interrupt();
    display::RequestFrame();  // what the tick hook draws (the busy dial) is seen turning
  }
}

// The host's drives unless the caller gave others, and the adapter the terminal can show.
MachineConfig ForThisHost(MachineConfig config, bool monochrome) {
  if (config.drives.empty()) config = OnHostDrives(config, ExecutableFolder());
  if (monochrome)
    config.equipment = static_cast<uint16_t>((config.equipment & ~kEquipmentVideoMask) |
                                             kEquipmentMonochrome);
  return config;
}

}  // namespace

int RunOnHost(const MachineConfig& config, const std::function<void()>& program) {
  const HostSettings settings = SettingsOfEnvironment();
  signals::Install();
  const char* why = nullptr;
  if (!terminal::Take(settings, &why)) {
    signals::Uninstall();
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why);
    return 1;
  }
  stderr_capture::Start();

  HostFrontEnd cpu;
  InstallFrontEnd(&cpu);
  PowerOn(ForThisHost(config, settings.monochrome));
  display::Start(settings.features, settings.monochrome);
  keyboard_input::Start(cpu, settings.escape_delay);
  child_process::Prepare(cpu, settings);
  std::atomic<bool> running{true};
  std::thread timer(RunTimer, std::cref(running), std::ref(cpu));

  int status = 0;
  std::exception_ptr failure;
  try {
    program();
  } catch (const dos::ProcessExit& exit) {
    status = exit.code;
  } catch (...) {
    failure = std::current_exception();
  }

  child_process::Forget();
  running.store(false);
  timer.join();
  keyboard_input::Stop();
  display::Stop();
  terminal::GiveBackForGood();
  stderr_capture::Release();
  signals::Uninstall();
  terminal::Close();
  InstallFrontEnd(nullptr);
  if (failure) std::rethrow_exception(failure);  // the terminal is already back as it was
  return status;
}

}  // namespace pc::host
