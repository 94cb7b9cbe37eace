// The display stopped and started again while the timer goes on asking for frames, as a child
// program's run does: the requests are never touched outside their lock (ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "pc/host/display.h"
#include "pc/host/renderer.h"

namespace {

TEST(HostDisplay, StopsAndStartsWhileTheTimerAsksForFrames) {
  std::atomic<bool> ticking{true};
  std::thread timer([&] {
    while (ticking.load()) pc::host::display::RequestFrame();
  });
  // No terminal is taken here: the display thread draws nothing, it only takes the requests.
  for (int run = 0; run < 20; ++run) {
    pc::host::display::Start(pc::host::TerminalFeatures{}, false);
    pc::host::display::Stop();
  }
  ticking.store(false);
  timer.join();
}

}  // namespace
