// The host PC's start and end in a real terminal: the command line answered before the terminal
// is taken, the installation it chooses, a start step that fails, and the window asked for room.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "grid_on_screen.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using terminal_testing::GridShows;
using terminal_testing::TmuxAvailable;
using terminal_testing::TmuxSession;

// Runs shell lines between two snapshots of the terminal's settings.
std::string Between(const std::string& lines) {
  return "stty -g > before\n" + lines + "\nstty -g > after\ntouch done\nexec sleep 600\n";
}

std::string LaysOutTheDemoIn(const std::string& folder) {
  return "ESCRUTINIO_BUILD='" ESCRUTINIO_BUILD_DIR "' '" ESCRUTINIO_RUN_DEMO "' --layout '" +
         folder + "'\n";
}

class HostStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal tests need it";
  }

  void ExpectTerminalAsItWas(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.WaitForFile("done")) << tmux.Screen();
    EXPECT_EQ(tmux.ReadFile("after"), tmux.ReadFile("before")) << "the terminal's settings";
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
    EXPECT_EQ(tmux.Format("#{wrap_flag}"), "1");
  }

  TmuxSession tmux_;
};

TEST_F(HostStart, TheCommandLineIsAnsweredInSpanishBeforeTheTerminalIsTaken) {
  ASSERT_TRUE(tmux_.Start(Between("p='" ESCRUTINIO_BINARY "'\n"
                                  "\"$p\" --help > help; echo \"HELP $?\"\n"
                                  "\"$p\" --version > version; echo \"VERSION $?\"\n"
                                  "\"$p\" no-está; echo \"MISSING $?\"\n"
                                  ": > 'un fichero'; \"$p\" 'un fichero'; echo \"FILE $?\"\n"
                                  "\"$p\" --forzar; echo \"UNKNOWN $?\"\n"
                                  "\"$p\" uno dos; echo \"TWO $?\"\n")));
  ExpectTerminalAsItWas(tmux_);
  const std::string screen = tmux_.Screen();
  for (const char* line : {"HELP 0", "VERSION 0", "escrutinio: no existe la carpeta «no-está»",
                           "MISSING 1", "escrutinio: «un fichero» no es una carpeta", "FILE 1",
                           "escrutinio: opción desconocida: --forzar", "UNKNOWN 2",
                           "escrutinio: sobra el argumento: dos", "TWO 2"}) {
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  }
  const std::string help = tmux_.ReadFile("help");
  EXPECT_EQ(help.rfind("Uso: escrutinio [CARPETA]\n", 0), 0u) << help;
  for (const char* words : {"Alt+1 ... Alt+9, Alt+0", "ESC y luego la cifra", "Mayús+F8",
                            "GNOME Terminal", "xfce4-terminal", "ESCDELAY"}) {
    EXPECT_NE(help.find(words), std::string::npos) << words;
  }
  EXPECT_EQ(tmux_.ReadFile("version").rfind("escrutinio ", 0), 0u) << tmux_.ReadFile("version");
}

TEST_F(HostStart, AProgramInstalledOnceRunsInAMembersFolderWithoutNamingIt) {
  ASSERT_TRUE(tmux_.Start(Between(LaysOutTheDemoIn("socio") +
                                  "mkdir bin && cp '" ESCRUTINIO_BINARY "' bin/escrutinio\n"
                                  "cd socio && ../bin/escrutinio; echo \"EXIT $?\"; cd ..")));
  ASSERT_TRUE(tmux_.WaitForText("Pulse una tecla...")) << tmux_.Screen();  // its title screen
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForText("Informática Z")) << tmux_.Screen();
  const std::string column = "1X21X21X21X21X2";
  tmux_.SendText(column);
  ASSERT_TRUE(tmux_.WaitFor([&](const std::string& screen) { return GridShows(screen, column); }))
      << tmux_.Screen();
  const pid_t program = tmux_.ChildOfShell();
  ASSERT_GT(program, 0);
  kill(program, SIGTERM);  // the orderly end, which saves the matchday in the member's folder
  ExpectTerminalAsItWas(tmux_);
  EXPECT_NE(tmux_.Screen().find("EXIT 0"), std::string::npos) << tmux_.Screen();
  const std::string record = tmux_.ReadFile("socio/JORNADA.1X2");
  EXPECT_EQ(record.size(), 620u);
  EXPECT_NE(record.find(std::string("\x04\x02\x01\x04\x02\x01", 6)), std::string::npos)
      << "the column typed is saved";
  EXPECT_FALSE(fs::exists(tmux_.Directory() / "bin" / "JORNADA.1X2"));
}

// Under a file size limit of 0 the save's write fails (the program ignores SIGXFSZ): the
// write-error box, and the record as it was.
TEST_F(HostStart, UnderAFileSizeLimitTheSaveFailsAndKeepsTheRecord) {
  ASSERT_TRUE(tmux_.Start(Between(LaysOutTheDemoIn("socio") + "cp socio/JORNADA.1X2 antes\n"
                                                              "(ulimit -f 0; '" ESCRUTINIO_BINARY
                                                              "' socio); "
                                                              "echo \"EXIT $?\"")));
  ASSERT_TRUE(tmux_.WaitForText("Pulse una tecla...")) << tmux_.Screen();  // its title screen
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForText("Informática Z")) << tmux_.Screen();
  tmux_.SendKeys({"Escape"});
  ASSERT_TRUE(tmux_.WaitForText("Error de escritura en disco")) << tmux_.Screen();
  tmux_.SendKeys({"Enter"});
  ExpectTerminalAsItWas(tmux_);
  EXPECT_NE(tmux_.Screen().find("EXIT 0"), std::string::npos) << tmux_.Screen();
  EXPECT_EQ(tmux_.ReadFile("socio/JORNADA.1X2"), tmux_.ReadFile("antes"));
  EXPECT_FALSE(fs::exists(tmux_.Directory() / "socio" / "JORNADA.$$$"));
}

TEST_F(HostStart, AStartStepThatFailsLeavesTheTerminalAsItWas) {
  struct Case {
    const char* step;
    const char* says;
  };
  const Case cases[] = {
      {"terminal", "no hay terminal"},
      {"display", "no se puede poner en marcha la pantalla"},
      {"keyboard", "no se puede poner en marcha el teclado"},
      {"timer", "no se puede poner en marcha el reloj"},
  };
  for (const Case& c : cases) {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(
        Between(std::string("'" ESCRUTINIO_FAILING_START "' ") + c.step + "; echo \"EXIT $?\"")));
    ExpectTerminalAsItWas(tmux);
    const std::string screen = tmux.Screen();
    EXPECT_NE(screen.find(c.says), std::string::npos) << c.step << "\n" << screen;
    EXPECT_NE(screen.find("EXIT 1"), std::string::npos) << c.step << "\n" << screen;
  }
  // And with no step failing, the same program runs and ends as usual.
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Between("'" ESCRUTINIO_FAILING_START "' none; echo \"EXIT $?\"")));
  ASSERT_TRUE(tmux.WaitForText("started: any key ends")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ExpectTerminalAsItWas(tmux);
  EXPECT_NE(tmux.Screen().find("EXIT 0"), std::string::npos) << tmux.Screen();
}

// Reads the pseudo-terminal until the bytes hold `text` (true) or it closes or the time is up.
bool ReadUntil(int master, std::string& seen, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + terminal_testing::kPatience;
  while (seen.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// Reads what comes until nothing more has come for `quiet` (or the pseudo-terminal closes).
void ReadUntilQuiet(int master, std::string& seen, std::chrono::milliseconds quiet) {
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return;
    seen.append(buffer, static_cast<size_t>(n));
  }
}

// The test program of the start on a fresh pseudo-terminal of that size, as xterm.
struct OnPty {
  OnPty(unsigned short columns, unsigned short rows, std::initializer_list<const char*> arguments) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = rows;
    pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      setenv("TERM", "xterm", 1);
      unsetenv("COLORTERM");  // the 16 ANSI colours
      unsetenv("NO_COLOR");
      std::vector<char*> argv = {const_cast<char*>(ESCRUTINIO_FAILING_START)};
      for (const char* a : arguments) argv.push_back(const_cast<char*>(a));
      argv.push_back(nullptr);
      execv(ESCRUTINIO_FAILING_START, argv.data());
      _exit(127);
    }
  }
  // Ends it with a key; true when it ended with status 0.
  bool EndWithAKey(std::string& seen) {
    if (write(master, "\r", 1) != 1) return false;
    ReadUntilQuiet(master, seen, std::chrono::milliseconds(200));
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  pid_t pid = -1;
  int master = -1;
};

TEST(WindowTooSmallAtStart, ItIsAskedOnceToGrowAndGivenItsSizeBackAtTheEnd) {
  OnPty pty(70, 20, {"none"});
  ASSERT_GE(pty.pid, 0);
  std::string seen;
  EXPECT_TRUE(ReadUntil(pty.master, seen, "\x1b[8;25;80t")) << "asked for 80 x 25";
  EXPECT_TRUE(ReadUntil(pty.master, seen, "Amplíe la ventana")) << "not given: the message";
  // The window grows (as a terminal that honours the request does): the program's screen.
  winsize grown{};
  grown.ws_col = 80;
  grown.ws_row = 25;
  ioctl(pty.master, TIOCSWINSZ, &grown);
  EXPECT_TRUE(ReadUntil(pty.master, seen, "started: any key ends"));
  const size_t asked = seen.find("\x1b[8;25;80t");
  EXPECT_EQ(seen.find("\x1b[8;25;80t", asked + 1), std::string::npos) << "asked once";
  EXPECT_TRUE(pty.EndWithAKey(seen));
  EXPECT_NE(seen.find("\x1b[8;20;70t"), std::string::npos) << "the old size given back";
}

// A program busy for a while before its first screen: the terminal gets no frame until that
// screen, and then the whole of it in the first frame (not a blank one first).
TEST(FirstFrame, TheTerminalsFirstPictureIsTheProgramsFirstScreen) {
  OnPty pty(80, 25, {"none", "late"});
  ASSERT_GE(pty.pid, 0);
  std::string seen;
  // A picture begins on a screen cleared in the black surround.
  const std::string first_frame = "40m\x1b[2J";
  ASSERT_TRUE(ReadUntil(pty.master, seen, first_frame)) << "no frame";
  ReadUntilQuiet(pty.master, seen, std::chrono::milliseconds(100));
  const size_t frame = seen.find(first_frame);
  EXPECT_NE(seen.find("started: any key ends", frame), std::string::npos)
      << "the first frame is the program's screen";
  EXPECT_TRUE(pty.EndWithAKey(seen));
}

}  // namespace
