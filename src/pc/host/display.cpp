#include "pc/host/display.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "pc/host/terminal.h"
#include "pc/host/terminal_replies.h"
#include "pc/memory.h"
#include "pc/termination.h"
#include "pc/video_bios.h"

namespace pc::host::display {
namespace {

using Clock = std::chrono::steady_clock;

struct Requests {
  bool frame = false;
  bool redraw = false;
  bool bell = false;
  bool stop = false;
  bool held = false;  // nothing is drawn before the program's first request
};

bool Due(const Requests& r) { return !r.held && (r.frame || r.redraw || r.bell); }

std::mutex mutex;
std::condition_variable asked;
Requests requests;  // Invariant: guarded by mutex.
std::thread thread;

// Owned by the display thread while it runs.
struct Drawing {
  TerminalFeatures features;
  bool monochrome = false;
  Shadow shadow;
  TerminalSize size;
  Clock::time_point last_frame{};
};

void Ask(void (*set)(Requests&)) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    set(requests);
  }
  asked.notify_one();
}

// True when something was sent: only frames that send count against the frame rate.
bool DrawFrame(Drawing& d, const Requests& r) {
  if (r.redraw) {
    d.shadow = Shadow{};
    d.size = terminal::Size();
  }
  // After a hang-up nobody looks: nothing more is drawn.
  if (NobodyAtTheTerminal() || !terminal::Taken()) return false;
  std::string bytes = RenderFrame(CaptureScreen(d.monochrome), d.size,
                                  terminal_replies::ForFrame(d.features), d.shadow);
  if (r.bell) bytes += '\a';
  if (bytes.empty()) return false;
  terminal::Write(bytes);
  return true;
}

void Run(Drawing d) {
  for (;;) {
    Requests taken;
    {
      std::unique_lock<std::mutex> lock(mutex);
      const auto due_or_stop = [] { return Due(requests) || requests.stop; };
      // While cells blink, each blink phase is a frame of its own.
      if (d.shadow.blinking > 0) {
        asked.wait_until(lock, NextBlinkPhase(Clock::now()), due_or_stop);
      } else {
        asked.wait(lock, due_or_stop);
      }
      if (requests.stop) return;
      // Frames come at most once an interval: requests meanwhile are drawn together.
      const Clock::time_point due = d.last_frame + kFrameInterval;
      if (asked.wait_until(lock, due, [] { return requests.stop; })) return;
      taken = requests;
      requests = Requests{};
    }
    if (DrawFrame(d, taken)) d.last_frame = Clock::now();
  }
}

}  // namespace

void Start(const TerminalFeatures& features, bool monochrome, FirstFrame first) {
  {
    // The timer may be asking for frames meanwhile (a child program's run stops and starts the
    // display while the timer goes on).
    std::lock_guard<std::mutex> lock(mutex);
    requests = Requests{};
    requests.redraw = true;
    requests.held = first == FirstFrame::kProgramsOwn;
  }
  Drawing d;
  d.features = features;
  d.monochrome = monochrome;
  thread = std::thread(Run, d);
}

void Stop() {
  Ask([](Requests& r) { r.stop = true; });
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(mutex);
  requests = Requests{};
}

void RequestFrame() {
  Ask([](Requests& r) {
    r.frame = true;
    r.held = false;
  });
}
void RequestTickFrame() {
  Ask([](Requests& r) { r.frame = true; });
}
void RequestRedraw() {
  Ask([](Requests& r) { r.redraw = true; });
}
void RequestBell() {
  Ask([](Requests& r) { r.bell = true; });
}

PcScreen CaptureScreen(bool monochrome) {
  PcScreen s;
  const video::CursorState cursor = video::CursorOfActivePage();
  if (monochrome) {
    SnapshotVideo(kMonochromeSegment, 0, s.cells);
  } else {
    SnapshotVideo(kColourSegment, video::ActivePage() * video::kPageBytes, s.cells);
  }
  s.cursor_shape = cursor.shape;
  s.cursor_column = cursor.column;
  s.cursor_row = cursor.row;
  s.blink = video::BlinkEnabled();
  s.blink_shown = BlinkShownAt(Clock::now());
  s.monochrome = monochrome;
  return s;
}

}  // namespace pc::host::display
