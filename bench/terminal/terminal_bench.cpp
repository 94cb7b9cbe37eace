// Measures the host PC on a terminal:
// - the bytes the renderer sends for a full redraw and for a one-cell change, at each colour depth;
// - the real program idling on a pseudo-terminal for 10 s, first on the demo's title screen with
//   its blinking "Pulse una tecla...", then on the main screen where nothing blinks: CPU time of
//   all its threads, and the bytes and frames it writes meanwhile;
// - how soon after a key the program's answer (the next frame) arrives;
// - how soon after its start the program's title screen is complete on the terminal, beside the
//   start of the same executable that only answers --version (the floor of a start).
// With `make demo` done once, the program runs in build/peña on the demo combination; else it runs
// from the build folder, finds no files and waits in its message box, which is idle too.
// `terminal_bench start` measures the start alone.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "pc/host/renderer.h"

namespace {

using Clock = std::chrono::steady_clock;
using pc::host::PcScreen;

void Set(PcScreen& s, int column, int row, uint8_t character, uint8_t attribute) {
  const size_t i = static_cast<size_t>(row * 80 + column) * 2;
  s.cells[i] = character;
  s.cells[i + 1] = attribute;
}

// One colour and a line of text (yellow on blue).
PcScreen PlainScreen() {
  PcScreen s;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) Set(s, c, r, ' ', 0x1E);
  const std::string line = " ESCRUTINIO  -  ESC para salir ";
  for (size_t i = 0; i < line.size(); ++i)
    Set(s, 25 + static_cast<int>(i), 12, static_cast<uint8_t>(line[i]), 0x1E);
  s.cursor_shape = 0x2000;
  return s;
}

// A busy picture: every glyph, and a colour change every few cells.
PcScreen BusyScreen() {
  PcScreen s;
  constexpr uint8_t kAttributes[] = {0x1E, 0x4F, 0x1A, 0x70, 0x4E, 0x0F};
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      Set(s, c, r, static_cast<uint8_t>((r * 80 + c) % 256), kAttributes[(c / 5 + r) % 6]);
  s.cursor_shape = 0x2000;
  return s;
}

void MeasureFrames(const char* name, PcScreen screen) {
  using pc::host::ColourDepth;
  for (const auto& [depth, depth_name] : {std::pair{ColourDepth::kSixteen, "16 colours"},
                                          {ColourDepth::k256, "256 colours"},
                                          {ColourDepth::kDirect, "direct colour"}}) {
    PcScreen changed = screen;
    pc::host::Shadow shadow;
    pc::host::TerminalFeatures features;
    features.colours = depth;
    const size_t full = pc::host::RenderFrame(changed, {80, 25}, features, shadow).size();
    Set(changed, 40, 12, 0xCE, 0x4F);
    const size_t one = pc::host::RenderFrame(changed, {80, 25}, features, shadow).size();
    const size_t none = pc::host::RenderFrame(changed, {80, 25}, features, shadow).size();
    std::printf(
        "%-12s %-13s full redraw %6zu bytes, one-cell change %3zu bytes, no change %zu bytes\n",
        name, depth_name, full, one, none);
  }
}

// CPU time of every thread of the process, in nanoseconds.
long long CpuNanoseconds(pid_t pid) {
  long long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    long long on_cpu = 0;
    if (in >> on_cpu) total += on_cpu;
  }
  return total;
}

// Reads what the program writes until the deadline; the byte count (and the number of reads,
// about one a frame).
size_t Drain(int fd, Clock::time_point until, std::string* seen = nullptr, int* reads = nullptr) {
  size_t bytes = 0;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return bytes;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return bytes;
    bytes += static_cast<size_t>(n);
    if (reads) ++*reads;
    if (seen) seen->append(buffer, static_cast<size_t>(n));
  }
}

// Waits for the program's answer to a key; the time it took, or a negative duration when
// nothing came (or the program ended).
double MillisecondsToAnswer(int fd, Clock::time_point sent) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 2000) <= 0) return -1;
  char buffer[4096];
  if (read(fd, buffer, sizeof buffer) <= 0) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
}

// The member's copy that `make demo` lays out beside the build's programs.
std::filesystem::path DemoCopy() {
  return std::filesystem::path(ESCRUTINIO_BINARY).parent_path() / "peña";
}

// The program to measure: the demo's copy when there is one.
std::string ProgramToRun() {
  const std::filesystem::path built = ESCRUTINIO_BINARY;
  const std::filesystem::path demo = DemoCopy();
  if (!std::filesystem::exists(demo / "COMB_1X2.PAR")) return built.string();
  // The program looks for its files beside itself: the demo holds a copy, brought up to date.
  std::error_code error;
  std::filesystem::copy_file(built, demo / "escrutinio",
                             std::filesystem::copy_options::overwrite_existing, error);
  return (demo / "escrutinio").string();
}

void MeasureIdle(pid_t pid, int master, const char* what) {
  const long long cpu_before = CpuNanoseconds(pid);
  const auto idle_start = Clock::now();
  int reads = 0;
  const size_t idle_bytes = Drain(master, idle_start + std::chrono::seconds(10), nullptr, &reads);
  const double seconds = std::chrono::duration<double>(Clock::now() - idle_start).count();
  const long long cpu = CpuNanoseconds(pid) - cpu_before;
  std::printf("idle %.1f s on the %s: CPU %.3f %% of one core (%.2f ms), %zu bytes in %d reads\n",
              seconds, what, 100.0 * static_cast<double>(cpu) / 1e9 / seconds,
              static_cast<double>(cpu) / 1e6, idle_bytes, reads);
}

int MeasureTheRunningProgram() {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  const std::string program = ProgramToRun();
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    if (chdir(std::filesystem::path(program).parent_path().c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::printf("program: %s\n", program.c_str());
  const size_t start_bytes = Drain(master, Clock::now() + std::chrono::seconds(1));
  std::printf("start-up: %zu bytes to the terminal\n", start_bytes);
  MeasureIdle(pid, master, "first screen (the demo's title: blinking)");
  // A key leaves the title screen for the main screen, where nothing blinks (without the demo's
  // files the key ends the program's message box, and the program with it).
  if (write(master, "\r", 1) == 1) {
    Drain(master, Clock::now() + std::chrono::seconds(1));
    if (waitpid(pid, nullptr, WNOHANG) == 0) MeasureIdle(pid, master, "main screen (no blink)");
  }

  // Keys that change the screen (a sign typed into the grid, or the message box's key): the
  // time until the frame that shows it starts to arrive.
  std::vector<double> latencies;
  for (int i = 0; i < 20; ++i) {
    Drain(master, Clock::now() + std::chrono::milliseconds(100));
    const auto sent = Clock::now();
    if (write(master, &"1X2"[i % 3], 1) <= 0) break;
    const double ms = MillisecondsToAnswer(master, sent);
    if (ms < 0) break;
    latencies.push_back(ms);
  }
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty())
    std::printf("key to frame: median %.1f ms, worst %.1f ms over %zu keys\n",
                latencies[latencies.size() / 2], latencies.back(), latencies.size());

  if (write(master, "\x1b", 1) != 1) kill(pid, SIGTERM);
  Drain(master, Clock::now() + std::chrono::seconds(2));
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  std::printf("program ended with status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  close(master);
  return 0;
}

// The program started on a fresh 80 x 25 pseudo-terminal with these arguments.
struct Started {
  pid_t pid = -1;
  int master = -1;
};
Started StartOnPty(const std::vector<std::string>& arguments) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  Started s;
  s.pid = forkpty(&s.master, nullptr, nullptr, &size);
  if (s.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return s;
}

void End(Started& s, int signal_number) {
  if (signal_number != 0) kill(s.pid, signal_number);
  Drain(s.master, Clock::now() + std::chrono::milliseconds(200));
  int status = 0;
  if (waitpid(s.pid, &status, WNOHANG) == 0) {
    kill(s.pid, SIGKILL);
    waitpid(s.pid, &status, 0);
  }
  close(s.master);
}

// From the fork to the last byte of the frame that shows the title screen's last line (its
// frame has ended when nothing more comes for a few milliseconds); negative when it never came.
double MillisecondsToTitle(const std::string& folder) {
  const std::string last_line = "Pulse una tecla...";
  const auto start = Clock::now();
  Started s = StartOnPty({ESCRUTINIO_BINARY, folder});
  std::string seen;
  Clock::time_point last_byte{};
  bool found = false;
  for (;;) {
    pollfd p{s.master, POLLIN, 0};
    const int wait_ms = found ? 5 : 2000;
    if (poll(&p, 1, wait_ms) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(s.master, buffer, sizeof buffer);
    if (n <= 0) break;
    last_byte = Clock::now();
    seen.append(buffer, static_cast<size_t>(n));
    if (!found) found = seen.find(last_line) != std::string::npos;
  }
  End(s, SIGTERM);
  if (!found) return -1;
  return std::chrono::duration<double, std::milli>(last_byte - start).count();
}

// From the fork to the end of a start that only answers --version.
double MillisecondsOfBareStart() {
  const auto start = Clock::now();
  Started s = StartOnPty({ESCRUTINIO_BINARY, "--version"});
  int status = 0;
  waitpid(s.pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  close(s.master);
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

// Needs the demo's member copy: `make demo` once, or `scripts/run-demo --layout`.
void MeasureTheStart() {
  const std::filesystem::path demo = DemoCopy();
  if (!std::filesystem::exists(demo / "PERSCOP.1X2")) {
    std::printf("start to title: no demo installation in %s (make demo once)\n", demo.c_str());
    return;
  }
  constexpr int kRuns = 31;
  std::vector<double> title, bare;
  for (int i = 0; i < kRuns; ++i) {  // alternated, so that both see the same machine
    title.push_back(MillisecondsToTitle(demo.string()));
    bare.push_back(MillisecondsOfBareStart());
  }
  const double t = Median(title);
  const double b = Median(bare);
  std::printf(
      "start to complete title screen: median %.2f ms (%d runs); bare start (--version) "
      "median %.2f ms; ratio %.2f\n",
      t, kRuns, b, b > 0 ? t / b : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "start") {
    MeasureTheStart();
    return 0;
  }
  MeasureFrames("plain screen", PlainScreen());
  MeasureFrames("busy screen", BusyScreen());
  MeasureTheStart();
  return MeasureTheRunningProgram();
}
