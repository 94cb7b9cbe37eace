#pragma once
// A tmux server of its own, with one 80 x 25 window running a shell script, for the tests that
// run the real program in a real terminal. The screen is read back with capture-pane; every wait
// polls it against a generous deadline instead of sleeping a fixed time.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace terminal_testing {

struct Output {
  int status = -1;
  std::string text;
};

// Runs a program with its arguments (no shell), collecting what it writes to stdout. A command
// that starts a server which outlives it is run with `collect` false: the server would hold the
// pipe open.
inline Output RunProgram(const std::vector<std::string>& argv, bool collect = true) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (collect) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  Output result;
  if (spawned != 0) {
    close(out[0]);
    return result;
  }
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.text.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline bool TmuxAvailable() { return RunProgram({"tmux", "-V"}).status == 0; }

inline constexpr auto kPatience = std::chrono::seconds(15);

class TmuxSession {
 public:
  TmuxSession() {
    static int sessions = 0;
    socket_ = "escrutinio-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
    dir_ = std::filesystem::temp_directory_path() / socket_;
    std::filesystem::create_directories(dir_);
  }
  ~TmuxSession() {
    // The server leaves its socket file behind when it is killed: it is removed too.
    std::string socket_path = Format("#{socket_path}");
    Tmux({"kill-server"});
    if (!socket_path.empty()) unlink(socket_path.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts the window on a shell script. The terminal's name and colour depth are pinned to a
  // 16-colour tmux, whatever the tests were started from; a script may set others.
  bool Start(const std::string& script) { return Start(script, 80, 25); }
  bool Start(const std::string& script, int columns, int rows) {
    const std::filesystem::path file = dir_ / "script.sh";
    std::ofstream(file) << "cd '" << dir_.string() << "'\n"
                        << "export TERM=screen\nunset COLORTERM\n"
                        << script;
    return Tmux(true, {"new-session", "-d", "-x", std::to_string(columns), "-y",
                       std::to_string(rows), "sh", file.string(), ";", "set", "-g", "escape-time",
                       "10", ";", "set", "-g", "remain-on-exit", "on"})
               .status == 0;
  }

  Output Tmux(std::vector<std::string> args) const { return Tmux(false, std::move(args)); }
  Output Tmux(bool starts_server, std::vector<std::string> args) const {
    std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, !starts_server);
  }

  void SendKeys(const std::vector<std::string>& keys) const {
    std::vector<std::string> args = {"send-keys", "-t", "0"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
  }
  void SendText(const std::string& text) const { Tmux({"send-keys", "-t", "0", "-l", text}); }

  std::string Screen() const { return Tmux({"capture-pane", "-t", "0", "-p", "-N"}).text; }
  std::string ScreenWithAttributes() const {
    return Tmux({"capture-pane", "-t", "0", "-p", "-e", "-N"}).text;
  }
  std::string Format(const std::string& format) const {
    std::string s = Tmux({"display-message", "-t", "0", "-p", format}).text;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }

  // Polls the screen until the predicate holds; false at the deadline.
  bool WaitFor(const std::function<bool(const std::string&)>& holds) const {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (holds(Screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool WaitForText(const std::string& text) const {
    return WaitFor([&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
  bool WaitForFile(const std::string& name) const { return WaitForFileWithin(name, kPatience); }
  bool WaitForFileWithin(const std::string& name, std::chrono::milliseconds patience) const {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::filesystem::exists(dir_ / name)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The process the pane's shell is running now (its only child); 0 when there is none.
  pid_t ChildOfShell() const {
    const std::string shell = Format("#{pane_pid}");
    std::ifstream in("/proc/" + shell + "/task/" + shell + "/children");
    pid_t child = 0;
    in >> child;
    return child;
  }

  const std::filesystem::path& Directory() const { return dir_; }

 private:
  std::string socket_;
  std::filesystem::path dir_;
};

}  // namespace terminal_testing
