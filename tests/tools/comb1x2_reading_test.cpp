// How the tool reads: files of the combination that are not regular files, results from a pipe
// or standard input with bounded lines, and the JSON of check and stats.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "comb1x2/combination/folder_lock.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;
using testing_support::ToolRun;

// The tool runs inside the test process, on a folder built from four short lines, while the tests
// change what it reads from: the lock call is replaced, a FIFO takes the place of a file, input
// arrives through a pipe, or files are cut and removed. Threads hold the other end of a pipe or
// run a command that might block. What a test changes for the whole process, or leaves waiting,
// has to be put back or released before it ends. This overload takes a stream as standard input,
// and the one below wraps text.
ToolRun Tool(const Arguments& arguments, std::istream& in) {
  return testing_support::Tool(arguments, in);
}
ToolRun Tool(const Arguments& arguments, const std::string& input = "") {
  return testing_support::Tool(arguments, input);
}

constexpr const char* kWinning = "1X21X21X21X21X2";
// The second line differs from the first in match 15 alone. The third has the signs of the first
// behind a minus, which marks it as excluded: it is among the 4 columns, but not among the 3 that
// stats counts.
constexpr const char* kSmall =
    "1X21X21X21X21X2\n1X21X21X21X21X1\n-1X21X21X21X21X2\nX1XX1XX1XX1XX1X\n";

struct Built {
  // EXPECT and not ASSERT, as a fatal assertion cannot return from a constructor. The folder
  // member is already made when the body runs, so dir() can be used here.
  Built() { EXPECT_EQ(Tool({"build", dir()}, kSmall).status, kExitDone); }
  std::string dir() const { return folder.path.string(); }
  ScratchFolder folder;
};

// On Linux ru_maxrss is in kilobytes and is the highest value so far, which does not go down when
// memory is freed. A difference between two calls thus shows only growth beyond the earlier peak.
long PeakMemoryKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// On a file system that takes no lock (some network and FUSE ones), the readers warn and read
// on, with the status and output they have on any other; a build, which changes the folder,
// is refused.
TEST(Comb1x2Reading, AFolderThatTakesNoLockIsReadAfterAWarning) {
  const Built built;
  const ToolRun locked = Tool({"check", built.dir()});
  ASSERT_EQ(locked.status, kExitDone) << locked.err;
  // The replacement holds for the whole process until UseLockCall(nullptr). Up to there the test
  // uses only EXPECT, because an ASSERT that failed would return and leave the later tests without
  // locks.
  UseLockCall([](int, int) {
    errno = ENOLCK;
    return -1;
  });
  const std::string warning = "comb1x2: aviso: no se puede bloquear " + built.dir();
  for (const Arguments& arguments :
       {Arguments{"check", built.dir()}, Arguments{"scrutinize", built.dir(), kWinning},
        Arguments{"list", built.dir()}, Arguments{"stats", built.dir()}}) {
    SCOPED_TRACE(arguments[0]);
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.err.rfind(warning, 0), 0u) << run.err;
    EXPECT_NE(run.out, "");
  }
  EXPECT_EQ(Tool({"check", built.dir()}).out, locked.out);
  const ToolRun build = Tool({"build", built.dir(), "--force"}, kSmall);
  // The real call is restored before the outcome of the build is examined, and the last check then
  // needs a working lock.
  UseLockCall(nullptr);
  EXPECT_EQ(build.status, kExitRefused) << build.err;
  EXPECT_NE(build.err.find("no se puede bloquear"), std::string::npos) << build.err;
  EXPECT_EQ(Tool({"check", built.dir()}), locked) << "no warning once locks work again";
}

// Opening a FIFO to read normally waits until someone opens it to write, so a tool that simply
// opened the file would hang.
TEST(Comb1x2Reading, AFifoAtANameOfTheCombinationIsRefusedWithoutWaiting) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {"COMB_1X2.PAR", {"check", "scrutinize", "stats", "list", "possible"}},
      {"COMB_1X2.000", {"check", "scrutinize", "stats", "list", "possible"}},
      {"COMBIMAT.1X2", {"check", "scrutinize", "possible"}},
  };
  for (const Case& c : cases) {
    for (const std::string& command : c.commands) {
      Built built;
      const fs::path fifo = built.folder.path / c.name;
      // mkfifo fails if the name exists, so the built file has to go first. Each command gets a
      // folder of its own.
      fs::remove(fifo);
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      Arguments arguments = {command, built.dir()};
      if (command == "scrutinize") arguments.push_back(kWinning);
      if (command == "possible") arguments.push_back("1X21X21X21X21X?");
      // Run on another thread, so that a command that hangs becomes a failure after 60 seconds.
      // Opening the writing end then frees the reader; otherwise run.get() would wait for ever.
      auto run = std::async(std::launch::async, [arguments] { return Tool(arguments); });
      if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << command << " waits on the FIFO at " << c.name;
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets the open return
      }
      const ToolRun result = run.get();
      EXPECT_EQ(result.status, kExitRefused) << command << ", " << c.name;
      EXPECT_NE(result.err.find(std::string(c.name) + ": no es un fichero"), std::string::npos)
          << command << ", " << c.name << ": " << result.err;
    }
  }
}

TEST(Comb1x2Reading, ResultsComeFromStandardInputOrAPipe) {
  Built built;
  const ToolRun from_file_text = Tool({"scrutinize", built.dir(), kWinning, "X1XX1XX1XX1XX1X"});
  ASSERT_EQ(from_file_text.status, kExitDone) << from_file_text.err;
  const ToolRun from_stdin = Tool({"scrutinize", built.dir(), "--results", "-"},
                                  "# dos\n1X21X21X21X21X2\n\nX1XX1XX1XX1XX1X\n");
  EXPECT_EQ(from_stdin.status, kExitDone) << from_stdin.err;
  EXPECT_EQ(from_stdin.out, from_file_text.out);

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The thread closes the writing end when done: the tool shares this process, and would see no
  // end of input while that descriptor stayed open.
  std::thread writer([&] {
    const std::string text = "1X21X21X21X21X2\nX1XX1XX1XX1XX1X";  // the last line without its end
    EXPECT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
  });
  const ToolRun from_pipe =
      Tool({"scrutinize", built.dir(), "--results", "/dev/fd/" + std::to_string(ends[0])});
  writer.join();
  ::close(ends[0]);
  EXPECT_EQ(from_pipe.out, from_file_text.out) << from_pipe.err;

  // Input with only comments is refused, not taken as a scrutiny of no results.
  const ToolRun empty = Tool({"scrutinize", built.dir(), "--results", "-"}, "# nada\n");
  EXPECT_EQ(empty.status, kExitRefused);
  EXPECT_EQ(empty.err, "comb1x2: la entrada estándar: no hay ningún resultado\n");
}

TEST(Comb1x2Reading, AResultsLineOverTheBoundIsRefusedWithItsNumber) {
  Built built;
  const std::string longest(1024, ' ');
  struct Case {
    std::string input;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"1X21X21X21X21X2\n" + longest + "\n", kExitDone, ""},  // a blank line of 1,024 bytes
      {"1X21X21X21X21X2\n#" + longest + "\n", kExitRefused,
       "la entrada estándar, línea 2: más de 1.024 bytes"},
      {"\n\n\n" + std::string(5000, 'X'), kExitRefused,
       "la entrada estándar, línea 4: más de 1.024 bytes"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool({"scrutinize", built.dir(), "--results", "-"}, c.input);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// A line without end through a pipe: refused after its first kilobyte, neither read whole nor held.
TEST(Comb1x2Reading, ALineWithoutEndThroughAPipeIsRefusedAfterItsFirstKilobyte) {
  struct Case {
    const char* name;
    char byte;
    uint64_t bytes;
  };
  const Case cases[] = {
      {"1 GB of NULs", '\0', uint64_t{1} << 30},
      {"a line of 2 GB", '1', uint64_t{2} << 30},
  };
  Built built;
  for (const Case& c : cases) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> written{0};
    // Writes blocks of 64 KB and stops at the full size, on a failed write or when told to. The
    // flag is read only between blocks, so a write that waits on a full pipe does not notice it.
    std::thread writer([&] {
      const std::vector<char> block(1 << 16, c.byte);
      while (!stop && written < c.bytes) {
        const ssize_t n = ::write(ends[1], block.data(), block.size());
        if (n <= 0) break;
        written += static_cast<uint64_t>(n);
      }
      ::close(ends[1]);
    });
    const long memory_before = PeakMemoryKilobytes();
    std::ifstream results("/dev/fd/" + std::to_string(ends[0]), std::ios::binary);
    const ToolRun run = Tool({"scrutinize", built.dir(), "--results", "-"}, results);
    // Taken before the drain below adds to it. It includes what sits in the pipe and the stream's
    // buffer, so the limit is a loose 100 MB, still far below the gigabyte offered.
    const uint64_t written_when_refused = written;
    // First the flag, or the drain would read all the rest. Then the drain, which frees a writer
    // blocked on a full pipe and ends when the writer closes its end; join without it could hang.
    // The reading end is closed last, as a write to a pipe without readers raises SIGPIPE.
    stop = true;
    std::vector<char> drain(1 << 16);
    while (::read(ends[0], drain.data(), drain.size()) > 0) {
    }
    writer.join();
    ::close(ends[0]);
    EXPECT_EQ(run.status, kExitRefused) << c.name;
    EXPECT_EQ(run.err, "comb1x2: la entrada estándar, línea 1: más de 1.024 bytes\n") << c.name;
    EXPECT_LT(written_when_refused, uint64_t{100} << 20) << c.name;  // the line was not read whole
    EXPECT_LT(PeakMemoryKilobytes() - memory_before, 100 * 1024) << c.name;
  }
}

TEST(Comb1x2Reading, CheckAndStatsSpeakJson) {
  Built built;
  ToolRun run = Tool({"check", built.dir(), "--json"});
  EXPECT_EQ(run.status, kExitDone);
  EXPECT_EQ(run.out,
            "{\"valid\": true, \"files\": 1, \"columns\": 4, \"excluded\": 1, \"type\": 1}\n");
  run = Tool({"stats", built.dir(), "--json"});
  EXPECT_EQ(run.status, kExitDone);
  // In match 1 the three counted columns have 1, 1 and X, and in match 2 they have X, X and 1.
  EXPECT_EQ(
      run.out.rfind("{\"files\": 1, \"columns\": 4, \"excluded\": 1, \"counted\": 3, \"type\": 1, "
                    "\"signs\": [{\"1\": 2, \"X\": 1, \"2\": 0}, {\"1\": 1, \"X\": 2, \"2\": 0}, ",
                    0),
      0u)
      << run.out;
  EXPECT_NE(run.out.find("], \"most_all_ones\": 0, \"sha256\": \""), std::string::npos) << run.out;

  // One byte short of the size required. With --json the refusal is told on standard output, as a
  // reason, and the status still says refused.
  fs::resize_file(built.folder.path / "COMBIMAT.1X2", 65535);
  run = Tool({"check", built.dir(), "--json"});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(
      run.out,
      "{\"valid\": false, \"reason\": \"COMBIMAT.1X2: tiene 65.535 bytes (debe tener 65.536)\"}\n");
  // COMBIMAT.1X2 is still short here, so this also shows that the missing column file is the fault
  // reported first.
  fs::remove(built.folder.path / "COMB_1X2.000");
  run = Tool({"check", built.dir(), "--json"});
  EXPECT_EQ(run.out,
            "{\"valid\": false, \"reason\": \"combinación no válida: no se puede leer "
            "COMB_1X2.000: no existe\"}\n");
}

}  // namespace
}  // namespace comb1x2
