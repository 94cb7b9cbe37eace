#include "pc/host/host_pc.h"

#include <time.h>

#include <atomic>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "pc/bios_data.h"
#include "pc/dos_process.h"
#include "pc/front_end.h"
#include "pc/host/child_process.h"
#include "pc/host/display.h"
#include "pc/host/host_drives.h"
#include "pc/host/host_front_end.h"
#include "pc/host/host_settings.h"
#include "pc/host/installation_choice.h"
#include "pc/host/keyboard_input.h"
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

StartStep failing_step = StartStep::kNone;

// A step of the start that could not be taken; its message is Spanish, for stderr.
struct StartFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Starts a device; a thread the system cannot give is a failure of that step.
template <typename Start>
void StartStepOrFail(StartStep step, const char* message, Start start) {
  if (failing_step == step) throw StartFailure(message);
  try {
    start();
  } catch (const std::system_error&) {
    throw StartFailure(message);
  }
}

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
    display::RequestTickFrame();  // what the tick hook draws (the busy dial) is seen turning
  }
}

// The host's drives for the installation unless the caller gave others, and the adapter the
// terminal can show.
MachineConfig ForThisHost(MachineConfig config, const std::filesystem::path& installation,
                          bool monochrome) {
  if (config.drives.empty()) config = OnHostDrives(config, installation);
  if (monochrome)
    config.equipment =
        static_cast<uint16_t>((config.equipment & ~kEquipmentVideoMask) | kEquipmentMonochrome);
  return config;
}

// The guards of the start, one per step, built in start order and so undone in reverse.

struct SignalsHandled {
  SignalsHandled() { signals::Install(); }
  ~SignalsHandled() { signals::Uninstall(); }
};

// Before the terminal is taken, so that what was kept is written out after it is given back.
struct StderrKept {
  StderrKept() { stderr_capture::Start(); }
  ~StderrKept() { stderr_capture::Release(); }
};

struct TerminalTaken {
  explicit TerminalTaken(const HostSettings& settings) {
    const char* why = "no hay terminal";
    if (failing_step == StartStep::kTerminal || !terminal::Take(settings, &why))
      throw StartFailure(why);
  }
  ~TerminalTaken() {
    terminal::GiveBackForGood();
    terminal::Close();
  }
};

struct FrontEndInstalled {
  explicit FrontEndInstalled(FrontEnd& front_end) { InstallFrontEnd(&front_end); }
  ~FrontEndInstalled() { InstallFrontEnd(nullptr); }
};

struct DisplayRunning {
  explicit DisplayRunning(const HostSettings& settings) {
    StartStepOrFail(StartStep::kDisplay, "no se puede poner en marcha la pantalla", [&] {
      display::Start(settings.features, settings.monochrome, display::FirstFrame::kProgramsOwn);
    });
  }
  ~DisplayRunning() { display::Stop(); }
};

struct KeyboardRunning {
  KeyboardRunning(HostFrontEnd& cpu, const HostSettings& settings) {
    StartStepOrFail(StartStep::kKeyboard, "no se puede poner en marcha el teclado", [&] {
      keyboard_input::Start(cpu, settings.escape_delay, settings.meta_forms);
    });
  }
  ~KeyboardRunning() { keyboard_input::Stop(); }
};

struct ChildrenHandedTheTerminal {
  ChildrenHandedTheTerminal(HostFrontEnd& cpu, const HostSettings& settings) {
    child_process::Prepare(cpu, settings);
  }
  ~ChildrenHandedTheTerminal() { child_process::Forget(); }
};

struct TimerRunning {
  explicit TimerRunning(HostFrontEnd& cpu) {
    StartStepOrFail(StartStep::kTimer, "no se puede poner en marcha el reloj",
                    [&] { thread = std::thread(RunTimer, std::cref(running), std::ref(cpu)); });
  }
  ~TimerRunning() {
    running.store(false);
    thread.join();
  }
  std::atomic<bool> running{true};
  std::thread thread;
};

// Runs the program on the PC with every device started; returns its exit status. Whatever
// ends the run, the guards give everything back before this returns or throws.
int RunWithDevices(const MachineConfig& config, const std::function<void()>& program,
                   const std::filesystem::path& installation, const HostSettings& settings) {
  const SignalsHandled signals_handled;
  const StderrKept stderr_kept;
  const TerminalTaken terminal_taken(settings);
  HostFrontEnd cpu;
  const FrontEndInstalled front_end(cpu);
  PowerOn(ForThisHost(config, installation, settings.monochrome));
  const DisplayRunning display_running(settings);
  const KeyboardRunning keyboard_running(cpu, settings);
  const ChildrenHandedTheTerminal children(cpu, settings);
  const TimerRunning timer(cpu);
  try {
    program();
  } catch (const dos::ProcessExit& exit) {
    return exit.code;
  }
  return 0;
}

}  // namespace

void MakeStartStepFail(StartStep step) { failing_step = step; }

int RunOnHost(const MachineConfig& config, const std::function<void()>& program,
              const std::filesystem::path& installation) {
  const HostSettings settings = SettingsOfEnvironment();
  try {
    return RunWithDevices(config, program, installation.empty() ? WorkingFolder() : installation,
                          settings);
  } catch (const StartFailure& start) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, start.what());
    return 1;
  } catch (...) {
    // Caught so that the guards surely unwind and give the terminal back before it goes on.
    throw;
  }
}

}  // namespace pc::host
