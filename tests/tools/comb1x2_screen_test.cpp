// comb1x2 screen on a dump the program wrote with Alt+F9: the rows as the screen showed them,
// the colours for a terminal and for a page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "comb1x2/text/screen_dump.h"
#include "comb1x2/tool.h"
#include "engine/events.h"
#include "pc/sim/simulated_pc.h"
#include "support/program_scenario.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Tool;
using testing_support::ToolRun;

std::string WithoutTrailingBlanks(std::string row) {
  // For a row of blanks the search returns npos, and adding 1 wraps it to 0, so the whole row is
  // erased. For "AB  " it returns 1 and the erase starts at 2.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

class ScreenOfADump : public testing_support::ProgramScenario {};

TEST_F(ScreenOfADump, ShowsTheRowsTheProgramHadOnItsScreen) {
  // The files must be in place before RunProgram, which plays the script set up below.
  WriteMismatchTable();
  WriteSampleCombination();
  WriteMatchday(testing_support::SampleMatchday());
  std::string seen;
  // The screen is read right after the dump key and before the stop, so the dump and `seen`
  // describe the same screen. The callback fills `seen` by reference while the program runs.
  pc_.Script({pc::sim::Key('1'), pc::sim::Key(engine::KEY_ALT_F9), pc_.Do([&] {
                for (int row = 0; row < 25; ++row)
                  seen += WithoutTrailingBlanks(pc::sim::RowText(row)) + "\n";
              }),
              pc::sim::Stop()});
  RunProgram();
  const fs::path dump = fs::path(pc_.HostFolder('C')) / "dibu.dib";
  ASSERT_TRUE(fs::exists(dump));

  const ToolRun text = Tool({"screen", dump.string()});
  ASSERT_EQ(text.status, comb1x2::kExitDone) << text.err;
  EXPECT_EQ(text.out, seen);

  const ToolRun ansi = Tool({"screen", dump.string(), "--ansi"});
  EXPECT_EQ(ansi.status, comb1x2::kExitDone);
  EXPECT_NE(ansi.out.find("\x1b[0;"), std::string::npos);
  EXPECT_EQ(std::count(ansi.out.begin(), ansi.out.end(), '\n'), 25);
  // The colours are reset before the last line ends, so the terminal's next prompt is not left
  // coloured.
  EXPECT_TRUE(ansi.out.ends_with("\x1b[0m\n"));

  const ToolRun html = Tool({"screen", dump.string(), "--html"});
  EXPECT_EQ(html.status, comb1x2::kExitDone);
  EXPECT_TRUE(html.out.starts_with("<!DOCTYPE html>"));
  EXPECT_EQ(html.out.find("http"), std::string::npos) << "no outside resources";
  EXPECT_NE(html.out.find("background:#0000aa"), std::string::npos) << "the VGA's blue";
}

// The attribute's parts: foreground (bright as 90-97), background, blink; the red and blue of
// the PC change places in the terminal's numbering.
TEST(ScreenDump, TheAttributesBecomeTheirColours) {
  struct Case {
    uint8_t attribute;
    const char* ansi;
    const char* css;
  };
  // The low four bits are the foreground, the next three the background and the top bit the blink.
  // 0xCE is blink, background 4 and foreground 14: red is 1 in the terminal, so 41, and bright
  // yellow is 93. In 0x1F the background 1 is blue, which becomes 44.
  const Case cases[] = {
      {0x1F, "\x1b[0;97;44m", "color:#ffffff;background:#0000aa"},
      {0x04, "\x1b[0;31;40m", "color:#aa0000;background:#000000"},
      {0xCE, "\x1b[0;93;41;5m", "class=\"b\" style=\"color:#ffff55;background:#aa0000"},
      {0x70, "\x1b[0;30;47m", "color:#000000;background:#aaaaaa"},
  };
  for (const Case& c : cases) {
    comb1x2::ScreenCells cells{};
    // Each cell is a pair of bytes, the character first and its attribute second, hence the step
    // of two.
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = '<';
      cells[i + 1] = c.attribute;
    }
    EXPECT_TRUE(comb1x2::DumpAnsi(cells).starts_with(c.ansi)) << int{c.attribute};
    const std::string page = comb1x2::DumpHtml(cells, "x");
    EXPECT_NE(page.find(c.css), std::string::npos) << int{c.attribute};
    // Finding the two signs side by side also shows that neighbouring cells of one colour are not
    // split by markup. The attribute is printed as an int above because a uint8_t would print as a
    // character.
    EXPECT_NE(page.find("&lt;&lt;"), std::string::npos) << "the text is escaped";
  }
}

TEST(ScreenDump, AFileThatIsNoDumpIsRefused) {
  testing_support::ScratchFolder folder;
  const fs::path file = folder.path / "dibu.dib";
  // A screen of 80 by 25 cells takes 4,000 bytes, so this file is one byte short. The temporary
  // stream closes at the end of the statement, which puts the bytes on disk before the tool reads
  // them.
  std::ofstream(file) << std::string(3999, ' ');
  const ToolRun run = Tool({"screen", file.string()});
  EXPECT_EQ(run.status, comb1x2::kExitRefused);
  EXPECT_NE(run.err.find("no es un volcado de pantalla: tiene 3999 bytes"), std::string::npos)
      << run.err;
  EXPECT_EQ(Tool({"screen", (folder.path / "no").string()}).status, comb1x2::kExitRefused);
  // The file is no dump either, yet the conflict between the two options decides the status.
  EXPECT_EQ(Tool({"screen", file.string(), "--ansi", "--html"}).status, comb1x2::kExitUsage);
  // Reading this device to its end would never finish, so the tool has to refuse it without doing
  // so.
  EXPECT_EQ(Tool({"screen", "/dev/zero"}).status, comb1x2::kExitRefused) << "a device, refused";
}

}  // namespace
