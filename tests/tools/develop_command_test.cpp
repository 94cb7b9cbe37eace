// comb1x2 develop as the organiser runs it: columns on the output and the report beside them,
// or a combination written through build; refusals that say where and write nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;
using testing_support::Tool;

// Three signs for the first match, two for the second and one for the others: 3 x 2 = 6.
const std::string kForecast = "1X2 X2 1 1 1 1 1 1 1 1 1 1 1 1 1";  // 6 columns

TEST(DevelopCommand, WritesTheKeptColumnsAndReportsEachConditionsShare) {
  // The columns begin 1X, 12, XX, X2, 2X and 22, followed by 1s. Exactly one X is asked for, which
  // drops 12, XX and 22; no 2 in match 2 then drops X2. What is left are the two columns expected,
  // in the order of the development.
  const auto run =
      Tool({"develop", kForecast, "--condition", "signs X=1", "--condition", "2: signs 2=0"});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, "1X1111111111111\n2X1111111111111\n");
  EXPECT_EQ(run.err,
            "Desarrollo: 6 columnas\n  quita 3: signs X=1\n  quita 1: 2: signs 2=0\n"
            "Quedan 2 columnas\n")
      << "the one refused by both counts under the first";

  // The same, given unquoted, with a group of their own that allows one failure.
  std::vector<std::string> words = {"develop"};
  // As a shell passes an unquoted forecast: fifteen arguments, one for each match, instead of a
  // single text.
  for (const char* word :
       {"1X2", "X2", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"})
    words.push_back(word);
  // A value is given both after an equals sign and as an argument of its own. The tolerance covers
  // all three conditions together.
  for (const char* more : {"--condition=signs X=1", "--condition", "2: signs 2=0", "--condition",
                           "run *<=13", "--tolerate", "1", "--json"})
    words.push_back(more);
  // Every column ends in a run of exactly thirteen 1s, so the third condition always holds. 12 and
  // 22 fail both of the others and go; XX and X2 fail one, which is allowed, so with 1X and 2X
  // four are kept.
  const auto tolerated = Tool(words);
  ASSERT_EQ(tolerated.status, kExitDone) << tolerated.err;
  // Each column takes 16 bytes: fifteen signs and the end of the line.
  EXPECT_EQ(tolerated.out.size(), 4u * 16) << tolerated.out;
  EXPECT_EQ(tolerated.err,
            "{\"development\": 6, \"kept\": 4, \"removed\": [], \"groups\": [{\"group\": "
            "\"--tolerate 1\", \"tolerance\": 1, \"conditions\": 3, \"columns\": 2}]}\n");
}

TEST(DevelopCommand, ConditionsFileAndForecastFileFromTheInput) {
  testing_support::ScratchFolder scratch;
  const fs::path conditions = scratch.path / "conditions.txt";
  // The last line opens a group that gets no conditions. It removes nothing, but the report must
  // still name it.
  std::ofstream(conditions) << "# ours\nvariants 0-1\ngroup 0\n";
  const std::string forecast_file =
      "1X2\n# match 2\n1X2\n" + std::string("1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n");
  // The dash takes the forecast from the standard input, here the text passed as Tool's second
  // argument. The condition on the command line joins those of the file that must hold, after
  // them, and not the group that the file left open.
  const auto run = Tool({"develop", "--forecast", "-", "--conditions", conditions.string(),
                         "--condition", "1-2: run 1<=1"},
                        forecast_file);
  ASSERT_EQ(run.status, kExitDone) << run.err;
  // Nine columns are developed. The file's condition drops the four that have a variant in both of
  // the first two matches, and the other drops the one that begins 11, which leaves four.
  EXPECT_EQ(run.out, "1X1111111111111\n121111111111111\nX11111111111111\n211111111111111\n");
  EXPECT_NE(run.err.find("quita 4: variants 0-1\n  quita 1: 1-2: run 1<=1\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("grupo 1 (group 0, 0 condiciones)"), std::string::npos) << run.err;
}

TEST(DevelopCommand, RefusesWithThePlaceOfTheFaultAndWritesNothing) {
  testing_support::ScratchFolder scratch;
  const fs::path bad = scratch.path / "bad.txt";
  std::ofstream(bad) << "signs 1=0-15\n\nrun *<=16\n";
  // The folder is named but not created, so its existence after a run would show that something
  // was written.
  const std::string folder = (scratch.path / "bet").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Characters are counted from 1, spaces included: in the first case the sixteenth match stands
  // at 2 x 15 + 1 = 31. In the last, the escape character must come back spelt out, so that the
  // message sends no control code to the terminal.
  const std::vector<Case> cases = {
      {{"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"}, "carácter 31: sobran partidos"},
      {{"1 11 1 1 1 1 1 1 1 1 1 1 1 1 1"}, "carácter 4: el partido 2 repite"},
      {{"1 Y 1 1 1 1 1 1 1 1 1 1 1 1 1"}, "carácter 3: signo no válido 'Y'"},
      {{kForecast, "--condition", "signs 1=7-3"}, "\"signs 1=7-3\", carácter 9: rango al revés"},
      {{kForecast, "--condition", "1-7: signs 1=0-8"}, "carácter 14: el rango pasa de los 7"},
      {{kForecast, "--conditions", bad.string()}, "línea 3, carácter 8): el rango pasa de los 15"},
      {{kForecast, "--condition", "run \x1b[2J"}, "\"run \\x1B[2J\", carácter 5"},
  };
  for (const Case& c : cases) {
    // Each fault is tried on both ways out, the columns as text and the combination in a folder,
    // since either could begin to write before the refusal.
    for (const bool into : {false, true}) {
      std::vector<std::string> arguments = {"develop"};
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      if (into) arguments.insert(arguments.end(), {"--into", folder});
      const auto run = Tool(arguments);
      EXPECT_EQ(run.status, kExitRefused) << c.message;
      EXPECT_EQ(run.out, "") << c.message;
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      EXPECT_FALSE(fs::exists(folder)) << c.message;
    }
  }
  // A development that keeps nothing writes no combination and says so.
  const auto none = Tool({"develop", kForecast, "--condition", "signs 2=5", "--into", folder});
  // Only the first two matches can be a 2, so no column has five of them and the condition removes
  // all.
  EXPECT_EQ(none.status, kExitRefused);
  // With --into the report goes to the standard output, as no columns are written there; the
  // refusal itself goes to the standard error.
  EXPECT_NE(none.out.find("Quedan 0 columnas"), std::string::npos) << none.out;
  EXPECT_NE(none.err.find("no se escribe la combinación"), std::string::npos) << none.err;
  EXPECT_FALSE(fs::exists(folder));

  // Three faults of usage: no forecast, --force without --into, and --tolerate without any
  // condition to tolerate.
  EXPECT_EQ(Tool({"develop"}).status, kExitUsage);
  EXPECT_EQ(Tool({"develop", kForecast, "--force"}).status, kExitUsage);
  EXPECT_EQ(Tool({"develop", kForecast, "--tolerate", "1"}).status, kExitUsage);
}

TEST(DevelopCommand, IntoWritesACombinationThatCheckAccepts) {
  testing_support::ScratchFolder scratch;
  const std::string folder = (scratch.path / "bet").string();
  // Eleven open matches give 3^11 = 177,147 columns. The four fixed 1s mean that five 1s are
  // missing only where no open match is a 1: 2^11 = 2,048 columns go and 175,099 stay.
  const std::string forecast = "1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1";
  const auto run =
      Tool({"develop", forecast, "--condition", "signs 1=5-15", "--into", folder, "--type", "0"});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  // Empty because the report goes to the standard output when the columns go to a folder.
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Desarrollo: 177.147 columnas\n"), std::string::npos) << run.out;
  const auto check = Tool({"check", folder, "--json"});
  EXPECT_EQ(check.status, kExitDone) << check.err;
  EXPECT_NE(check.out.find("\"valid\": true"), std::string::npos) << check.out;
  // What it holds is what develop writes to the output, in the same order.
  const auto listed = Tool({"list", folder});
  const auto text = Tool({"develop", forecast, "--condition", "signs 1=5-15"});
  // Compares the whole text, so a column lost, doubled or moved between the folder and the listing
  // would show.
  EXPECT_EQ(listed.out, text.out);
  // A second write needs --force.
  EXPECT_EQ(Tool({"develop", forecast, "--into", folder}).status, kExitRefused);
  // The condition is left out here, so the folder's combination gives way to a larger one instead
  // of being written again as it was.
  EXPECT_EQ(Tool({"develop", forecast, "--into", folder, "--force"}).status, kExitDone);
}

}  // namespace
}  // namespace comb1x2
