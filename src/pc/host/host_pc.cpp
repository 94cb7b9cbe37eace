#include "pc/host/host_pc.h"

#include <time.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "pc/dos_process.h"
#include "pc/front_end.h"
#include "pc/host/host_drives.h"
#include "pc/interrupts.h"

namespace pc::host {
namespace {

// The 8253 timer gives 1,193,182 / 65,536 ticks a second: one every 54.925 ms.
constexpr long kTickNanoseconds = 54'925'493;

class HostFrontEnd final : public FrontEnd {
 public:
  void Halt() override {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t seen = events_;
    wake_.wait(lock, [&] { return events_ != seen; });
  }
  std::optional<uint16_t> BeforeDosCall(uint8_t) override { return std::nullopt; }
  void Delay(uint32_t ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  void Beep() override {}

  void Wake() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++events_;
    }
    wake_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  uint64_t events_ = 0;
};

void AddNanoseconds(timespec& t, long ns) {
  t.tv_nsec += ns;
  while (t.tv_nsec >= 1'000'000'000) {
    t.tv_nsec -= 1'000'000'000;
    ++t.tv_sec;
  }
}

}  // namespace

int RunOnHost(const MachineConfig& config, const std::function<void()>& program) {
  HostFrontEnd front_end;
  InstallFrontEnd(&front_end);
  MachineConfig machine = config;
  if (machine.drives.empty()) machine.drives = HostDrives();
  PowerOn(machine);
  std::atomic<bool> running{true};
  std::thread timer([&] {
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (running.load()) {
      AddNanoseconds(next, kTickNanoseconds);
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
      RaiseTimerTick();
      front_end.Wake();
    }
  });
  int status = 0;
  try {
    program();
  } catch (const dos::ProcessExit& exit) {
    status = exit.code;
  }
  running.store(false);
  timer.join();
  InstallFrontEnd(nullptr);
  return status;
}

}  // namespace pc::host
