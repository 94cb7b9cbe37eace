// The page of a scrutiny in a real browser: Debian's Chromium, headless, loads it in a frame of a
// phone's width (360 pixels) and the test reads the figures back from the text it rendered, and
// sees that nothing is wider than the frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "comb1x2/tool.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"
#include "terminal/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;
using testing_support::Tool;
using testing_support::ToolRun;

// The page inside a frame 360 pixels wide (srcdoc, so the frame is the page's own origin); once
// it is laid out, a script writes what the frame shows (its widths, then its rendered text) into
// an element of the outer page, which the browser then dumps.
std::string ProbeAround(const std::string& page) {
  std::string attribute;
  for (const char c : page) {
    if (c == '&')
      attribute += "&amp;";
    else if (c == '"')
      attribute += "&quot;";
    else
      attribute += c;
  }
  // The probe names its encoding: without it the browser guesses, and now and then guesses Latin-1.
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">"
         "<iframe id=\"phone\" style=\"width:360px;height:9000px;border:0\" srcdoc=\"" +
         attribute +
         "\"></iframe><pre id=\"measure\"></pre><script>\n"
         "document.getElementById('phone').addEventListener('load', () => {\n"
         "  const d = document.getElementById('phone').contentDocument;\n"
         "  document.getElementById('measure').textContent = 'ANCHO ' +\n"
         "      d.documentElement.scrollWidth + ' ' + d.documentElement.clientWidth + '\\n' +\n"
         "      d.body.innerText;\n"
         "});\n</script></body></html>";
}

// What the browser dumped of the measure, its entities read back.
std::string MeasureOf(const std::string& dom) {
  const size_t start = dom.find("<pre id=\"measure\">");
  if (start == std::string::npos) return "";
  const size_t from = start + 18;
  std::string text = dom.substr(from, dom.find("</pre>", from) - from);
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (const auto& [entity, c] : {std::pair{"&amp;", '&'},
                                    {"&lt;", '<'},
                                    {"&gt;", '>'},
                                    {"&quot;", '"'},
                                    {"&nbsp;", ' '}}) {
      if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
        plain += c;
        i += std::char_traits<char>::length(entity) - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) plain += text[i];
  }
  return plain;
}

std::string Rendered(const fs::path& probe, const fs::path& profile) {
  std::vector<std::string> argv = {"chromium",
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile.string(),
                                   "--window-size=800,9200",
                                   "--virtual-time-budget=5000",
                                   "--dump-dom",
                                   "file://" + probe.string()};
  if (::geteuid() == 0) argv.insert(argv.begin() + 1, "--no-sandbox");  // root has no sandbox
  return MeasureOf(terminal_testing::RunProgram(argv).text);
}

TEST(ResultsPage, ReadsWellInABrowserAtAPhonesWidth) {
  ASSERT_EQ(terminal_testing::RunProgram({"chromium", "--version"}).status, 0)
      << "chromium is not installed: scripts/setup-machine installs it";
  ScratchFolder scratch;
  const fs::path folder = scratch.path / "peña";
  std::string columns = "1X21X21X21X21X2\n1X21X21X21X21X1\n2X21X21X21X21X2\n";
  ASSERT_EQ(Tool({"build", folder.string()}, columns).status, comb1x2::kExitDone);
  std::string clubs;
  for (int m = 1; m <= 15; ++m)
    clubs += (m == 6 ? std::string("Sporting Brañuelas de la Ribera").substr(0, 20)
                     : "Local " + std::to_string(m)) +
             " / Visitante " + std::to_string(m) + "\n";
  ASSERT_EQ(
      Tool({"matchday", folder.string(), "--jornada", "23", "--temporada", "1996", "--clubs", "-"},
           clubs)
          .status,
      comb1x2::kExitDone);
  const fs::path page = scratch.path / "resultado.html";
  const ToolRun run = Tool({"scrutinize", folder.string(), "1X21X21X21X21X2", "--prizes",
                            "15=1234567,89;14=7500;13=12,5", "--members", "12", "--prized", "13",
                            "--html", page.string()});
  ASSERT_EQ(run.status, comb1x2::kExitDone) << run.err;
  const std::string html = testing_support::FileText(page);
  EXPECT_EQ(html.find("http"), std::string::npos) << "no outside resources";
  EXPECT_EQ(html.find("src="), std::string::npos);

  const fs::path probe = scratch.path / "probe.html";
  std::ofstream(probe) << ProbeAround(html);
  const std::string text = Rendered(probe, scratch.path / "profile");
  ASSERT_FALSE(text.empty()) << "the browser rendered nothing";
  // Nothing scrolls sideways: the page is no wider than the phone's frame.
  int wide = 0, shown = 0;
  ASSERT_EQ(std::sscanf(text.c_str(), "ANCHO %d %d", &wide, &shown), 2) << text;
  EXPECT_EQ(shown, 360);
  EXPECT_LE(wide, shown) << text;
  for (const char* figure :
       {"Jornada 23 · Temporada 1996/97", "Sporting Brañuelas", "Visitante 15", "15 aciertos\t1",
        "14 aciertos\t2", "13 aciertos\t1", "Columnas escrutadas: 3", "cuentan también en 14",
        "1.234.567,89 €", "Total: 1.249.580,39 €", "A cada uno: 104.131,69 €", "quedan 0,11 €",
        "Columnas con 13 o más aciertos: 3", "1X21X21X21X21X1"})
    EXPECT_NE(text.find(figure), std::string::npos) << figure << "\n" << text;
}

}  // namespace
