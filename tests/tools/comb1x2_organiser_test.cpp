// The organiser's commands of the tool: the matchday record, the title screen, prize money in
// euros, and the habits every command shares.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

#include "app/formats/personal_screen_file.h"
#include "app/matchday_record.h"
#include "comb1x2/commands/commands.h"
#include "comb1x2/text/prize_money.h"
#include "comb1x2/text/title_picture.h"
#include "support/combination_fixtures.h"
#include "support/program_scenario.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace comb1x2 {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::Tool;
using testing_support::ToolRun;

// Not a void function, so ASSERT_EQ cannot be used here. A wrong size is recorded as a failure and
// a default record returned, because the fixed-size span below requires exactly that many bytes.
app::MatchdayRecord ReadRecord(const fs::path& folder) {
  const std::vector<uint8_t> bytes = ReadBytes(folder / "JORNADA.1X2");
  EXPECT_EQ(bytes.size(), app::kMatchdayRecordBytes);
  if (bytes.size() != app::kMatchdayRecordBytes) return {};
  return app::DecodeMatchday(
      std::span<const uint8_t, app::kMatchdayRecordBytes>(bytes.data(), bytes.size()));
}

// Clubs are numbered from 0 in match order, the home club first: match 1 has fields 0 and 1, match
// 15 has 28 and 29. Reading stops at the first zero byte or at the end of the field, so it cannot
// run on into the next club. The result is in code page 850, not UTF-8.
std::string Field(const app::MatchdayRecord& record, size_t index) {
  std::string name;
  for (size_t i = 0; i < app::kClubNameBytes; ++i) {
    const uint8_t b = record.club_names[index * app::kClubNameBytes + i];
    if (b == 0) break;
    name.push_back(static_cast<char>(b));
  }
  return name;
}

// Every file of the folder with its bytes, to show that a refusal changed nothing.
std::map<std::string, std::vector<uint8_t>> Contents(const fs::path& folder) {
  // A map sorts by name, so two snapshots compare equal whatever order the directory is listed in.
  // A file added, removed or altered in between makes them differ.
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadBytes(entry.path());
  return files;
}

::testing::AssertionResult StartsWith(const std::string& text, const std::string& start) {
  // With a start position of 0, rfind tries the beginning of the text and nowhere else. Returning
  // an AssertionResult lets a failure print both texts in full.
  if (text.rfind(start, 0) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << text << "\ndoes not start with\n" << start;
}

// Gives the path back as a string, ready to be put in an argument list. The file is closed by
// then.
std::string WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

TEST(Comb1x2Matchday, WritesTheRecordAndShowsItBack) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  // 30 lines, one name each; a name of 20 characters in CP850 (22 bytes of UTF-8) fits its field.
  std::string clubs = "# jornada 23\n";
  for (int i = 1; i <= 30; ++i)
    clubs += i == 1 ? "Atlético Peñascal CF\n" : "Club " + std::to_string(i) + "\n";
  // The clubs come from standard input, the second argument of Tool, because of "--clubs -". The
  // signs mix cases and use '-' for a match without a sign: "1X2-1x2-1X2-1X2" is 15 characters,
  // one for each match.
  ToolRun run = Tool({"matchday", dir, "--jornada", "23", "--temporada", "1995", "--clubs", "-",
                      "--signs", "1X2-1x2-1X2-1X2"},
                     clubs);
  ASSERT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, "");
  const app::MatchdayRecord record = ReadRecord(folder.path);
  EXPECT_EQ(record.matchday, 23);
  EXPECT_EQ(record.season, 1995);
  // The literal is split after \xA4 because a hexadecimal escape takes in as many hex digits as
  // follow, and the 'a' of "ascal" is one. In code page 850, 0x82 is é and 0xA4 is ñ.
  EXPECT_EQ(Field(record, 0),
            "Atl\x82tico Pe\xA4"
            "ascal CF");
  EXPECT_EQ(Field(record, 1), "Club 2");
  EXPECT_EQ(Field(record, 29), "Club 30");
  // Sign 1 is stored as 4, X as 2, 2 as 1 and no sign as 0. Fifteen entries belong to matches; the
  // sixteenth is spare and stays 0 in a new record.
  const std::array<uint8_t, 16> signs = {4, 2, 1, 0, 4, 2, 1, 0, 4, 2, 1, 0, 4, 2, 1, 0};
  EXPECT_EQ(record.winning, signs);

  run = Tool({"matchday", dir});
  EXPECT_EQ(run.status, kExitDone);
  // The names come back as UTF-8, the season as the pair of years it spans, and the lower-case x
  // given above as a capital.
  EXPECT_TRUE(StartsWith(
      run.out,
      "Jornada: 23\nTemporada: 1995/96\n 1 Atlético Peñascal CF / Club 2\n 2 Club 3 / Club 4\n"));
  EXPECT_NE(run.out.find("\n15 Club 29 / Club 30\nColumna: 1X2-1X2-1X2-1X2\n"), std::string::npos)
      << run.out;
  run = Tool({"matchday", dir, "--json"});
  EXPECT_TRUE(StartsWith(run.out,
                         "{\"matchday\": 23, \"season\": 1995, \"matches\": [{\"home\": \"Atlético "
                         "Peñascal CF\", \"away\": \"Club 2\"}"));
  // The "cut" list names the clubs whose name is longer than the 11 characters the program shows.
  // "Atlético Pe" is 8 letters, a space and 2 more; "Club 30" is short enough to stay off the
  // list.
  EXPECT_NE(run.out.find("\"winning\": \"1X2-1X2-1X2-1X2\", \"cut\": [{\"name\": \"Atlético "
                         "Peñascal CF\", \"shown\": \"Atlético Pe\"}]}\n"),
            std::string::npos)
      << run.out;

  // A fresh record: the defaults, and a season of none shown as null.
  ASSERT_EQ(Tool({"matchday", dir, "--new"}).status, kExitDone);
  // Comparing the whole file with an encoded default record shows that --new also clears the clubs
  // and signs stored above, not just the matchday and the season.
  const auto defaults = app::EncodeMatchday({});
  EXPECT_EQ(ReadBytes(folder.path / "JORNADA.1X2"),
            std::vector<uint8_t>(defaults.begin(), defaults.end()));
  EXPECT_TRUE(StartsWith(Tool({"matchday", dir, "--json"}).out,
                         "{\"matchday\": 0, \"season\": null, \"matches\""));
}

TEST(Comb1x2Matchday, OnAnExistingRecordOnlyTheFieldsGivenChange) {
  struct Case {
    const char* name;
    Arguments options;
    std::string input;
    // Makes in the expected record the same edit the options ask of the tool. The whole encoded
    // record is then compared, so a change to some other field fails the case too.
    std::function<void(app::MatchdayRecord&)> change;
  };
  std::string pairs;
  for (int m = 1; m <= 15; ++m)
    pairs += "Casa " + std::to_string(m) + " / Fuera " + std::to_string(m) + "\n";
  // Options are given both as two arguments and as "--name=value". Season 1900 stands for none and
  // is stored as kNoSeason. The case with signs fills 15 entries and leaves the sixteenth, so the
  // spare byte set below has to survive.
  const Case cases[] = {
      {"the matchday", {"--jornada", "24"}, "", [](app::MatchdayRecord& r) { r.matchday = 24; }},
      {"the season", {"--temporada=1999"}, "", [](app::MatchdayRecord& r) { r.season = 1999; }},
      {"no season",
       {"--temporada", "1900"},
       "",
       [](app::MatchdayRecord& r) { r.season = app::kNoSeason; }},
      {"the signs",
       {"--signs", "222222222222222"},
       "",
       [](app::MatchdayRecord& r) { std::fill_n(r.winning.begin(), 15, app::kSignTwo); }},
      {"the clubs in pairs",
       {"--clubs", "-"},
       pairs,
       [](app::MatchdayRecord& r) {
         // The fields are cleared first, so that a short new name leaves no tail of a longer old
         // one. Even fields are home clubs and odd ones away: field 0 is "Casa 1", field 1 "Fuera
         // 1" and field 29 "Fuera 15".
         r.club_names.fill(0);
         for (int i = 0; i < 30; ++i) {
           const std::string name = (i % 2 == 0 ? "Casa " : "Fuera ") + std::to_string(i / 2 + 1);
           std::copy(name.begin(), name.end(), r.club_names.begin() + i * app::kClubNameBytes);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    app::MatchdayRecord record = testing_support::SampleMatchday();
    record.winning[3] = app::kSignX;
    record.winning[15] = 0x5A;  // the spare byte is kept as it was
    testing_support::WriteBytes(folder.path / "JORNADA.1X2", app::EncodeMatchday(record));
    Arguments arguments = {"matchday", folder.path.string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ToolRun run = Tool(arguments, c.input);
    ASSERT_EQ(run.status, kExitDone) << run.err;
    // The record still holds what was put on disk before the run; changing it at this point turns
    // it into the result expected.
    c.change(record);
    const auto expected = app::EncodeMatchday(record);
    EXPECT_EQ(ReadBytes(folder.path / "JORNADA.1X2"),
              std::vector<uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(Contents(folder.path).size(), 1u);  // no file left beside it
  }
}

// The tool never writes into a file that has another name: a hard link at a name it writes is
// replaced by a file of its own, and the file outside keeps what it held.
TEST(Comb1x2Organiser, AHardLinkAtANameItWritesLeavesTheFileOutsideAlone) {
  ScratchFolder scratch;
  const fs::path folder = scratch.path / "peña";
  ASSERT_EQ(Tool({"build", folder.string()}, "1X21X21X21X21X2\n").status, 0);
  ASSERT_EQ(Tool({"matchday", folder.string(), "--new"}).status, 0);
  ASSERT_EQ(Tool({"title", folder.string(), "-"}, "Peña\n").status, 0);
  // Moves each file's contents outside and links it back under its old name, so both names lead to
  // one file. If the tool wrote in place, the change would show through the outside name.
  for (const char* name : {"JORNADA.1X2", "PERSCOP.1X2", "COMB_1X2.000", "COMB_1X2.PAR"}) {
    const fs::path outside = scratch.path / (std::string("fuera-") + name);
    fs::copy_file(folder / name, outside);
    fs::remove(folder / name);
    fs::create_hard_link(outside, folder / name);
  }
  // Reads the outside file at the moment of the call. The first four calls save what the files
  // hold; the calls after the commands read them again for comparison.
  const auto before = [&](const char* name) {
    return testing_support::ReadBytes(scratch.path / (std::string("fuera-") + name));
  };
  const auto old_record = before("JORNADA.1X2");
  const auto old_title = before("PERSCOP.1X2");
  const auto old_columns = before("COMB_1X2.000");
  const auto old_par = before("COMB_1X2.PAR");
  // Three commands cover the four names, as build writes both the column file and COMB_1X2.PAR.
  EXPECT_EQ(Tool({"matchday", folder.string(), "--jornada", "7"}).status, 0);
  EXPECT_EQ(Tool({"title", folder.string(), "--status", "Jornada 7"}).status, 0);
  EXPECT_EQ(Tool({"build", folder.string(), "--force"}, "222222222222222\n").status, 0);
  EXPECT_EQ(before("JORNADA.1X2"), old_record);
  EXPECT_EQ(before("PERSCOP.1X2"), old_title);
  EXPECT_EQ(before("COMB_1X2.000"), old_columns);
  EXPECT_EQ(before("COMB_1X2.PAR"), old_par);
  // A count of 1 shows that the name in the folder now leads to a file of its own. Had a command
  // written nothing, the outside file would also be unchanged, but the count would still be 2.
  for (const char* name : {"JORNADA.1X2", "PERSCOP.1X2", "COMB_1X2.000", "COMB_1X2.PAR"})
    EXPECT_EQ(fs::hard_link_count(folder / name), 1u) << name;
}

TEST(Comb1x2Organiser, RefusedInputIsToldWithItsLineAndNothingIsWritten) {
  std::string sixteen = "# dieciséis partidos\n";
  for (int m = 1; m <= 16; ++m) sixteen += "Casa " + std::to_string(m) + " / Fuera\n";
  // "Sociedad Deportiva Ab" has 8 + 1 + 9 + 1 + 2 = 21 characters, one more than fits.
  std::string long_name = "Casa / Fuera\nCasa / Fuera\nCasa / Sociedad Deportiva Ab\n";
  std::string title24;
  for (int i = 1; i <= 24; ++i) title24 += "línea " + std::to_string(i) + "\n";
  struct Case {
    Arguments arguments;  // after the folder
    std::string input;
    std::string error;
  };
  // Columns are counted in characters, not bytes, and leading blanks count: in "  Unión € / Betis"
  // the € is at column 9, although the ó before it takes two bytes. The messages are compared
  // whole, so a changed word or number fails the case.
  const Case cases[] = {
      {{"matchday", "--clubs", "-"},
       long_name,
       "equipos: línea 3: «Sociedad Deportiva Ab» tiene 21 caracteres; caben 20\n"},
      {{"matchday", "--clubs", "-", "--jornada", "30"},
       sixteen,
       "equipos: línea 17: sobra: la jornada tiene 15 partidos\n"},
      {{"matchday", "--clubs", "-"},
       "Real / Sevilla\n  Unión € / Betis\n",
       "equipos: línea 2, columna 9: «€» no existe en la página de códigos 850\n"},
      {{"matchday", "--clubs", "-"},
       "Real\tMadrid / Sevilla\n",
       "equipos: línea 1, columna 5: carácter de control\n"},
      {{"title", "-"},
       title24,
       "título: línea 24: el título tiene más de 23 líneas, las que muestra el programa\n"},
      {{"title", "-"},
       "Peña\nPrecio: 5 €\n",
       "título: línea 2, columna 11: «€» no existe en la página de códigos 850\n"},
      {{"matchday", "--clubs", "-"},
       "Real / Sevilla\nCoro ♪ / Betis\n",
       "equipos: línea 2, columna 6: «♪» es un carácter de control en la página de códigos 850\n"},
      {{"title", "-"}, "ok\n\xC3(\n", "título: línea 2, columna 1: no es texto UTF-8 válido\n"},
      {{"title", "-"},
       "Casa ⌂\n",
       "título: línea 1, columna 6: «⌂» es un carácter de control en la página de códigos 850\n"},
      {{"title", "-"},
       std::string(79, 'A') + "\n",
       "título: línea 1: tiene 79 caracteres; caben 78, los que muestra el programa\n"},
      {{"title", "--status", std::string(79, 's')}, "", "--status tiene 79 caracteres; caben 78\n"},
      {{"title", "--status", "5 €"},
       "",
       "--status, columna 3: «€» no existe en la página de códigos 850\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.error);
    ScratchFolder folder;
    // Both files exist beforehand, so a refusal that had already touched either of them, or left a
    // new file beside them, would show in the comparison of contents.
    testing_support::WriteBytes(folder.path / "JORNADA.1X2",
                                app::EncodeMatchday(testing_support::SampleMatchday()));
    testing_support::WriteBytes(folder.path / "PERSCOP.1X2",
                                std::vector<uint8_t>(app::kPersonalFileBytes, 'P'));
    const auto before = Contents(folder.path);
    // The folder goes in as the second argument, right after the command's name; the options of
    // the case follow it.
    Arguments arguments = {c.arguments[0], folder.path.string()};
    arguments.insert(arguments.end(), c.arguments.begin() + 1, c.arguments.end());
    const ToolRun run = Tool(arguments, c.input);
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.err, "comb1x2: " + c.error);
    EXPECT_EQ(Contents(folder.path), before);
  }
}

TEST(Comb1x2Title, DrawsTheTextCentredInOneAttributeAndKeepsTheStatusText) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  // There is no title file yet, so this run has to create one from the status text alone. The next
  // run gives a picture and no --status, and must keep this text.
  ASSERT_EQ(Tool({"title", dir, "--status", "Peña «El Gol»"}).status, kExitDone);
  ToolRun run = Tool({"title", dir, "-", "--colour=4e"}, "PEÑA\n\nJornada 23   \n\n\n");
  ASSERT_EQ(run.status, kExitDone) << run.err;
  const std::vector<uint8_t> bytes = ReadBytes(folder.path / "PERSCOP.1X2");
  ASSERT_EQ(bytes.size(), app::kPersonalFileBytes);
  const auto file = app::DecodePersonalScreen(
      std::span<const uint8_t, app::kPersonalFileBytes>(bytes.data(), bytes.size()));
  // A screen cell is two bytes, the character and then its attribute, in rows of 80 cells. The
  // character at row 10, column 37 is therefore at byte (10 * 80 + 37) * 2 = 1674.
  const auto text_at = [&](size_t row, size_t column, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
      text.push_back(static_cast<char>(file.picture[(row * 80 + column + i) * 2]));
    return text;
  };
  // Three lines (trailing blanks and empty lines dropped) in the middle of rows 0-22: rows 10-12.
  EXPECT_EQ(text_at(10, 37, 4),
            "PE\xA5"
            "A");
  // The empty line between the two texts is kept and takes a row of its own.
  EXPECT_EQ(text_at(11, 0, 80), std::string(80, ' '));
  // Ten characters start at (78 - 10) / 2 = 34. With the three trailing blanks counted the line
  // would start at column 32, so this also shows that they were dropped. The check of column 33
  // confirms that nothing stands before the text.
  EXPECT_EQ(text_at(12, 34, 10), "Jornada 23");
  EXPECT_EQ(text_at(12, 33, 1), " ");
  // Attributes are the odd bytes. Blank cells carry the colour too, so the whole picture has one
  // background.
  for (size_t i = 1; i < app::kPictureBytes; i += 2) ASSERT_EQ(file.picture[i], 0x4E) << i;
  // The status text ends at a zero byte, which lets it be read as a C string. 0xAE and 0xAF are
  // the quotation marks « and » in code page 850.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.status.data())),
            "Pe\xA4"
            "a \xAE"
            "El Gol\xAF");

  // An empty --status clears the text, unlike leaving the option out, which keeps it. A single
  // line goes to row (23 - 1) / 2 = 11, and a row takes 160 bytes, so with --left its first letter
  // is at byte 11 * 160.
  ASSERT_EQ(Tool({"title", dir, "-", "--left", "--status", ""}, "Izquierda\n").status, kExitDone);
  const std::vector<uint8_t> left = ReadBytes(folder.path / "PERSCOP.1X2");
  EXPECT_EQ(left[11 * 160], 'I');
  // No --colour was given this time. The default attribute is used, not the 4E of the picture
  // being replaced.
  EXPECT_EQ(left[11 * 160 + 1], kTitleAttribute);
  // The status text follows the picture directly; a zero as its first byte means it is empty.
  EXPECT_EQ(left[app::kPictureBytes], 0);
}

// A new picture keeps the status text of the file it replaces, so a file that is there but cannot
// be read is not replaced: its text would be lost unseen. A socket stands for it, as a test run
// by root reads any regular file.
TEST(Comb1x2Title, APersonalFileThatCannotBeReadIsNotReplaced) {
  ScratchFolder folder;
  const fs::path file = folder.path / "PERSCOP.1X2";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must be shorter than the array so that a zero byte remains after it. The address was
  // zeroed when declared, so copying the characters without a terminator is enough.
  ASSERT_LT(file.string().size(), sizeof address.sun_path);
  std::copy_n(file.c_str(), file.string().size(), address.sun_path);
  const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket_fd, 0);
  // Binding creates the socket's entry in the folder. The entry stays when the descriptor is
  // closed, so it can still be looked at after the run.
  ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const ToolRun run = Tool({"title", folder.path.string(), "-"}, "Peña\n");
  ::close(socket_fd);
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_TRUE(StartsWith(run.err, "comb1x2: no se puede leer PERSCOP.1X2: ")) << run.err;
  // Renaming a new file over the name would have succeeded, so the status alone is not enough: the
  // entry must still be the socket. The count of one shows that no half-made file was left beside
  // it.
  EXPECT_TRUE(fs::is_socket(file));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

TEST(Comb1x2Money, AmountsAreWholeCents) {
  // Either a comma or a point marks the decimals, and one decimal means tenths: "75,5" is 7550
  // cents. A thousands separator, a third decimal, a sign, an exponent, a blank or a missing digit
  // on either side of the mark gives no amount, and so does a tenth digit before the decimals.
  const std::pair<const char*, std::optional<Cents>> cases[] = {
      {"1234567,89", 123456789},
      {"1234567.89", 123456789},
      {"75", 7500},
      {"75,5", 7550},
      {"0,05", 5},
      {"0", 0},
      {"999999999,99", 99999999999},
      {"1.234,00", std::nullopt},
      {"12,345", std::nullopt},
      {",5", std::nullopt},
      {"75,", std::nullopt},
      {"-1", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"1000000000", std::nullopt},
      {"7 5", std::nullopt},
      {"75,5€", std::nullopt},
  };
  for (const auto& [text, cents] : cases) EXPECT_EQ(ParseAmount(text), cents) << text;

  // The largest prize in every category on the largest tallies: the sums stay exact.
  scrutiny::HitTally tally;
  // Sixteen categories of 4294967295 columns at 999.999.999,99 euros come to
  // 6871947671931280523280 cents. That is far past 2^64, so a total kept in 64 bits would wrap and
  // the text below would differ.
  tally.prizes.fill(UINT32_MAX);
  PrizeList prizes;
  prizes.fill(kLargestPrize);
  const Winnings winnings = ComputeWinnings(tally, prizes);
  EXPECT_EQ(Euros(winnings.total), "68.719.476.719.312.805.232,80");
  const Shares shares = ShareOut(winnings.total, 7);
  // Holds whatever the remainder is: the equal shares and the cents left to the syndicate must add
  // up to the total, with none lost in the division.
  EXPECT_EQ(shares.each * 7 + shares.syndicate, winnings.total);
  EXPECT_EQ(Euros(0), "0,00");
  EXPECT_EQ(Euros(5), "0,05");
}

TEST(Comb1x2Money, TheScrutinyGivesWinningsAndSharesPerCategory) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  // 15, 14 (only match 15 wrong), 13, an excluded copy of the winner, and 0 hits.
  ASSERT_EQ(
      Tool({"build", dir},
           "1X21X21X21X21X2\n1X21X21X21X21X1\n2X21X21X21X21X2\n-1X21X21X21X21X2\nX1XX1XX1XX1XX1X\n")
          .status,
      kExitDone);
  // Comment lines, blank lines and blanks around '=' are accepted. "3,1" means 3,10 euros, and
  // category 14 is left out to show it without a prize.
  const std::string prize_file =
      WriteText(folder.path / "premios.txt", "# jornada 23\n15 = 100\n\n13=3,1\n");
  struct Case {
    Arguments options;
    std::string money;  // from "PREMIOS EN EUROS" to the end
  };
  const std::string header =
      "PREMIOS EN EUROS\nCategoría      Columnas           Premio         Ganancias\n";
  // The first total is 1.234.567,89 + 2 * 75,50 = 1.234.718,89. Split among 7 that gives
  // 176.388,41 each and leaves 2 cents; in the second case 103,10 among 3 gives 34,36 and again 2
  // cents. A prize of 0 is shown just like a category with none.
  const Case cases[] = {
      {{"--prizes", "15=1234567,89;14=75.5;12=0", "--members", "7"},
       header + "15 aciertos           1     1.234.567,89      1.234.567,89\n"
                "14 aciertos           2            75,50            151,00\n"
                "13 aciertos           1       sin premio                 -\n"
                "12 aciertos           0       sin premio                 -\n"
                "11 aciertos           0       sin premio                 -\n"
                "10 aciertos           0       sin premio                 -\n"
                "Total                                         1.234.718,89\n"
                "Cada socio (7): 176.388,41\n"
                "Céntimos que no se reparten, para la peña: 0,02\n"},
      {{"--prizes=" + prize_file, "--members=3"},
       header + "15 aciertos           1           100,00            100,00\n"
                "14 aciertos           2       sin premio                 -\n"
                "13 aciertos           1             3,10              3,10\n"
                "12 aciertos           0       sin premio                 -\n"
                "11 aciertos           0       sin premio                 -\n"
                "10 aciertos           0       sin premio                 -\n"
                "Total                                               103,10\n"
                "Cada socio (3): 34,36\n"
                "Céntimos que no se reparten, para la peña: 0,02\n"},
      // A lower category is shown where the matchday pays it; no members, no shares.
      {{"--prizes", "0=0,01;15=0"},
       header + "15 aciertos           1       sin premio                 -\n"
                "14 aciertos           2       sin premio                 -\n"
                "13 aciertos           1       sin premio                 -\n"
                "12 aciertos           0       sin premio                 -\n"
                "11 aciertos           0       sin premio                 -\n"
                "10 aciertos           0       sin premio                 -\n"
                " 0 aciertos           1             0,01              0,01\n"
                "Total                                                 0,01\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0]);
    Arguments arguments = {"scrutinize", dir, "1X21X21X21X21X2"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ToolRun run = Tool(arguments);
    ASSERT_EQ(run.status, kExitDone) << run.err;
    // Comparing from this heading to the end of the output means that any text after the table,
    // such as shares that were not asked for, fails the case.
    const size_t money = run.out.find("PREMIOS EN EUROS");
    ASSERT_NE(money, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(money), c.money);
    EXPECT_TRUE(StartsWith(run.out, "PREMIOS ESCRUTINIO\n15 aciertos           1\n"));
  }

  // The same prizes and members as the first case, so the amounts can be checked against it in
  // cents: 123471889 = 7 * 17638841 + 2. A category without a prize gives null for the prize and 0
  // for the winnings.
  const ToolRun json = Tool({"scrutinize", dir, "1X21X21X21X21X2", "--json", "--prizes",
                             "15=1234567,89;14=75.5", "--members", "7"});
  ASSERT_EQ(json.status, kExitDone) << json.err;
  EXPECT_NE(json.out.find(
                ", \"money\": {\"categories\": [{\"hits\": 15, \"columns\": 1, \"prize_cents\": "
                "123456789, \"winnings_cents\": 123456789}, "
                "{\"hits\": 14, \"columns\": 2, \"prize_cents\": 7550, \"winnings_cents\": 15100}, "
                "{\"hits\": 13, \"columns\": 1, \"prize_cents\": null, \"winnings_cents\": 0}, "
                "{\"hits\": 12, \"columns\": 0, \"prize_cents\": null, \"winnings_cents\": 0}, "
                "{\"hits\": 11, \"columns\": 0, \"prize_cents\": null, \"winnings_cents\": 0}, "
                "{\"hits\": 10, \"columns\": 0, \"prize_cents\": null, \"winnings_cents\": 0}], "
                "\"total_cents\": 123471889, \"members\": 7, \"share_cents\": 17638841, "
                "\"syndicate_cents\": 2}}\n"),
            std::string::npos)
      << json.out;

  // The fault is on the third line, and the comment above it is counted. "1.000,00" is refused
  // because of its thousands separator.
  const std::string bad_file =
      WriteText(folder.path / "malos.txt", "15=100\n# bien\n14=1.000,00\n");
  const ToolRun refused = Tool({"scrutinize", dir, "1X21X21X21X21X2", "--prizes", bad_file});
  EXPECT_EQ(refused.status, kExitRefused);
  EXPECT_TRUE(StartsWith(refused.err,
                         "comb1x2: " + bad_file + ": línea 3: importe no válido para 14 aciertos"));
  // Prizes that cannot be read stop the command before any of the scrutiny is printed, so a script
  // is not handed half a result.
  EXPECT_EQ(refused.out, "");
}

TEST(Comb1x2Habits, CommandLinesGiveTheirOutputAndStatus) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  ASSERT_EQ(Tool({"build", dir}, "1X21X21X21X21X2\n").status, kExitDone);
  const std::string missing = (folder.path / "no-existe").string();
  // Holds a column other than the one already in the folder. It serves the case that builds from a
  // file given by name instead of from standard input.
  std::ofstream(folder.path / "columnas.txt") << "X21X21X21X21X21\n";
  // Lines of six bytes each, so pairs.substr(6) in a later case drops exactly the first match and
  // leaves room for another.
  std::string pairs;
  for (int m = 1; m <= 15; ++m) pairs += "A / B\n";
  struct Case {
    Arguments arguments;
    std::string input;
    int status;
    std::string out_has;  // "" for no output
    std::string err_has;
  };
  // The cases share one folder and run in order, and later ones rely on earlier ones: the matchday
  // shown as 24 was set a few cases before, and the refused 100 must not have replaced it. The
  // picture is printed as 23 rows: "Peña" is on row 11, so its line end is followed by 11 empty
  // rows before the status line. Moving a case or adding one in between can change what the others
  // expect.
  const Case cases[] = {
      {{"--version"}, "", kExitDone, "comb1x2 1.0\n", ""},
      {{"help", "title"}, "", kExitDone, UsageOf("title"), ""},
      {{"title", "--help"}, "", kExitDone, UsageOf("title"), ""},
      {{"help", "matchday"}, "", kExitDone, UsageOf("matchday"), ""},
      {{"help"}, "", kExitDone, UsageOf(""), ""},
      {{"help", "help"}, "", kExitDone, UsageOf(""), ""},
      {{"help", "nada"}, "", kExitUsage, "", "comb1x2: orden desconocida: nada\n"},
      {{"help", "title", "check"}, "", kExitUsage, "", "help lleva como mucho una orden"},
      {{"matchday", dir, "--jornada=24"}, "", kExitDone, "", ""},
      {{"matchday", dir, "--jornada=100"}, "", kExitUsage, "", "--jornada va de 0 a 99: 100"},
      {{"matchday", dir, "--jornada"}, "", kExitUsage, "", "falta el valor de --jornada"},
      {{"matchday", dir, "--new=1"}, "", kExitUsage, "", "--new no lleva valor"},
      {{"matchday", dir, "--nueva=1"}, "", kExitUsage, "", "opción desconocida --nueva"},
      {{"matchday", dir, "--clubs", "-"}, pairs, kExitDone, "", ""},
      {{"matchday", dir, "--clubs=-"}, pairs, kExitDone, "", ""},
      {{"matchday", dir}, "", kExitDone, "Jornada: 24\n", ""},
      {{"matchday", missing, "--new"}, "", kExitRefused, "", "no existe el directorio"},
      {{"matchday", missing}, "", kExitRefused, "", "no existe el directorio"},
      {{"title", dir + "/COMB_1X2.PAR", "--status", "x"},
       "",
       kExitRefused,
       "",
       "COMB_1X2.PAR no es un directorio\n"},
      {{"matchday", dir, "--signs", "1X2"}, "", kExitUsage, "", "--signs lleva 15 signos"},
      {{"title", dir}, "", kExitRefused, "", "no hay PERSCOP.1X2 en"},
      {{"title", dir, "-"}, "Peña\n", kExitDone, "", ""},
      {{"title", dir}, "", kExitDone, "\n" + std::string(37, ' ') + "Peña\n", ""},
      {{"title", dir, "--status", "Jornada 24"}, "", kExitDone, "", ""},
      {{"title", dir},
       "",
       kExitDone,
       "Peña\n" + std::string(11, '\n') + "Línea de estado: Jornada 24\n",
       ""},
      {{"title", dir, "--blank"}, "", kExitDone, "", ""},
      {{"title", dir}, "", kExitDone, "(título en blanco)\nLínea de estado: Jornada 24\n", ""},
      {{"title", dir, "-", "--blank"}, "x\n", kExitUsage, "", "--blank no lleva el texto"},
      {{"title", dir, "-"}, "   \n", kExitDone, "", "el título está en blanco"},
      {{"build", dir + "/otra", dir + "/no-hay.txt"}, "", kExitRefused, "", "no se puede leer"},
      {{"build", dir + "/otra", dir + "/columnas.txt"},
       "",
       kExitDone,
       "Combinación escrita: 1 fichero, 1 columna",
       ""},
      {{"build", dir + "/otra", dir}, "", kExitRefused, "", "es un directorio, no un fichero"},
      {{"check", missing, "--json"},
       "",
       kExitRefused,
       "{\"valid\": false, \"reason\": \"no existe el directorio " + missing + "\"}\n",
       "no existe el directorio"},
      {{"stats", missing, "--json"},
       "",
       kExitRefused,
       "{\"error\": \"no existe el directorio " + missing + "\"}\n",
       "no existe el directorio"},
      {{"scrutinize", dir, "--json"},
       "",
       kExitUsage,
       "{\"error\": \"indique la columna ganadora\"}\n",
       "Uso: comb1x2 scrutinize"},
      {{"list", dir, "--json"},
       "",
       kExitDone,
       "[{\"column\": \"1X21X21X21X21X2\", \"excluded\": false}]\n",
       ""},
      {{"matchday", dir, "--clubs", "-"},
       "Sporting Brañuelas / B\n" + pairs.substr(6),
       kExitDone,
       "",
       "aviso: el programa muestra «Sporting Br» de «Sporting Brañuelas» (11 caracteres)"},
      {{"matchday", dir, "--jornada", "3", "--json"},
       "",
       kExitDone,
       "\"cut\": [{\"name\": \"Sporting Brañuelas\", \"shown\": \"Sporting Br\"}]}\n",
       ""},
      {{"title", dir, "--colour", "1G", "--status", "x"},
       "",
       kExitUsage,
       "",
       "--colour lleva dos cifras hexadecimales: 1G"},
      {{"scrutinize", dir, "1X21X21X21X21X2", "--prized=12"},
       "",
       kExitDone,
       "Columnas con 12 o más aciertos: 1\n",
       ""},
      {{"scrutinize", dir, "--results", "-"},
       "# jornada 24\n1X21X21X21X21X2\n222222222222222\n",
       kExitDone,
       "Resultado 1X21X21X21X21X2\nPREMIOS ESCRUTINIO\n15 aciertos           1\n",
       ""},
      {{"scrutinize", dir, "--results=-"},
       "1X21X21X21X21X2\n1X2\n",
       kExitRefused,
       "",
       "comb1x2: la entrada estándar, línea 2: no es una columna ganadora"},
      {{"scrutinize", dir, "--results", "-"},
       "# nada\n",
       kExitRefused,
       "",
       "comb1x2: la entrada estándar: no hay ningún resultado\n"},
      {{"scrutinize", dir, "1X21X21X21X21X2", "--prizes", "-"},
       "15=10\n",
       kExitDone,
       "15 aciertos           1            10,00             10,00\n",
       ""},
      {{"scrutinize", dir, "1X21X21X21X21X2", "--members", "3"},
       "",
       kExitUsage,
       "",
       "--members va con --prizes"},
      {{"scrutinize", dir, "1X21X21X21X21X2", "--prizes", "15=1", "--members", "0"},
       "",
       kExitUsage,
       "",
       "--members va de 1 a 1000000: 0"},
      {{"scrutinize", dir, "1X21X21X21X21X2", "--prizes", "16=1"},
       "",
       kExitUsage,
       "",
       "ACIERTOS de 0 a 15"},
      {{"scrutinize", dir, "1X21X21X21X21X2", "--prizes", "15=1;15=2"},
       "",
       kExitUsage,
       "",
       "está dos veces"},
      {{"scrutinize", dir, "1X21X21X21X21X2", "--prizes", missing},
       "",
       kExitRefused,
       "",
       "no se puede leer"},
      {{"scrutinize", dir, "1X21X21X21X21X2", "--json=1"},
       "",
       kExitUsage,
       "",
       "--json no lleva valor"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.arguments) line += a + " ";
    // The cases have no names, so the command line itself is what tells a failure apart.
    SCOPED_TRACE(line);
    const ToolRun run = Tool(c.arguments, c.input);
    EXPECT_EQ(run.status, c.status) << run.err;
    // An empty expectation is checked as exact emptiness. Searching for an empty string would
    // succeed in any output, and stray text would go unnoticed.
    if (c.out_has.empty())
      EXPECT_EQ(run.out, "");
    else
      EXPECT_NE(run.out.find(c.out_has), std::string::npos) << run.out;
    if (c.err_has.empty())
      EXPECT_EQ(run.err, "");
    else
      EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
  }
}

// Columns on the terminal: UTF-8 continuation bytes take none.
size_t Columns(const std::string& line) {
  // UTF-8 continuation bytes have the form 10xxxxxx, which the mask 0xC0 brings out as 0x80. "AÑO"
  // is 4 bytes and counts as 3. The cast keeps the test independent of whether char is signed.
  size_t columns = 0;
  for (char c : line)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
  return columns;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    // Without a final line end, find returns npos and the minimum cuts the last line at the end of
    // the text. A final line end adds no empty line, while empty lines in the middle are kept:
    // "a\n\nb" gives "a", "" and "b".
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST(Comb1x2Habits, TheUsageListsEveryCommandWithItsOptions) {
  const std::string usage = UsageOf("");
  // The strings include the indentation and the line breaks, so they fix where a long synopsis
  // wraps and how its next lines are aligned, as well as which options it names.
  for (const char* listed :
       {"  build DIR [FICHERO|-] [--type 0|1] [--force] [--no-wait] [< columnas.txt]\n"
        "      construye la combinación\n",
        "  check DIR [--json] [--threads N]\n",
        "  scrutinize DIR GANADORA [GANADORA...] [--results FICHERO|-] [--prized N]\n"
        "             [--json] [--prizes FICHERO|LISTA [--members N]] [--html FICHERO]\n"
        "             [--threads N]\n",
        "  list DIR [--json]\n", "  possible DIR PARCIAL [--json] [--threads N]\n",
        "  stats DIR [--json] [--threads N]\n",
        "  matchday DIR [--jornada N] [--temporada AÑO] [--clubs FICHERO|-]\n"
        "           [--signs SIGNOS] [--new] [--json]\n",
        "  title DIR [FICHERO|-] [--colour HH] [--left] [--status TEXTO] [--blank]\n",
        "  help [ORDEN]\n", "--version"})
    EXPECT_NE(usage.find(listed), std::string::npos) << listed;

  // Every command of the table has its entry, and its own usage starts with the same synopsis
  // under "Uso: comb1x2"; no line of a synopsis passes the terminal's width.
  for (const CommandForm* form : CommandTable()) {
    const std::string name(form->name);
    SCOPED_TRACE(name);
    const std::string own = UsageOf(name);
    EXPECT_EQ(own.rfind("Uso: comb1x2 " + name + " ", 0), 0u) << own;
    // The description comes straight after the synopsis, so what precedes it is the part whose
    // width is checked.
    const size_t about = own.find(form->about);
    ASSERT_NE(about, std::string::npos);
    for (const std::string& line : LinesOf(own.substr(0, about)))
      EXPECT_LE(Columns(line), 80u) << line;
    // The line end and two blanks in front tie the match to the start of an entry, and the blank
    // after the name keeps it from matching a longer name that begins the same way.
    const size_t entry = usage.find("\n  " + name + " ");
    ASSERT_NE(entry, std::string::npos);
    // The search starts at the entry, so a summary standing earlier in the list is not taken for
    // this one.
    const size_t summary = usage.find("\n      " + std::string(form->summary) + "\n", entry);
    ASSERT_NE(summary, std::string::npos);
    // Leaves out the line end matched before the entry and stops at the one before the summary, so
    // what remains is the synopsis alone.
    for (const std::string& line : LinesOf(usage.substr(entry + 1, summary - entry - 1)))
      EXPECT_LE(Columns(line), 80u) << line;
  }
  const std::string scrutinize = UsageOf("scrutinize");
  // The command's own usage wraps differently from the list: "Uso: comb1x2 scrutinize " takes 24
  // columns where the list's indented name takes 13, so less fits on each line. The continuation
  // lines are indented by those 24.
  EXPECT_EQ(scrutinize.rfind(
                "Uso: comb1x2 scrutinize DIR GANADORA [GANADORA...] [--results FICHERO|-]\n"
                "                        [--prized N] [--json]\n"
                "                        [--prizes FICHERO|LISTA [--members N]] [--html FICHERO]\n"
                "                        [--threads N]\n",
                0),
            0u)
      << scrutinize;
  // The options with a help line of their own are listed, the help at one column.
  const std::string matchday = UsageOf("matchday");
  // The help starts at column 21, counted from 0: two blanks, the 17 characters of "--clubs
  // FICHERO|-" and two more blanks. Shorter options are padded to it and continuation lines
  // indented to it. The last string runs from the end of the help for --clubs through --signs to
  // the closing text, which shows that no other option is listed in between or after.
  for (const char* listed :
       {"\n  --jornada N        el número de la jornada, de 0 a 99\n",
        "\n  --clubs FICHERO|-  los equipos en UTF-8: 15 líneas \"casa / fuera\" o 30 líneas de "
        "un\n                     nombre ('#' comentarios); cada nombre de 20 caracteres como "
        "mucho\n",
        "mucho\n  --signs SIGNOS     la columna ganadora guardada: 15 signos 1, X, 2 o '-' (sin "
        "signo)\nSin opciones escribe"})
    EXPECT_NE(matchday.find(listed), std::string::npos) << listed << matchday;
}

}  // namespace
}  // namespace comb1x2
