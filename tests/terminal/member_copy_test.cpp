// A member's copy made with `comb1x2 kit` (as a folder, and as an archive unpacked with tar),
// started by its own program in a real terminal from a long folder with blanks and ñ: the
// title, the clubs, a scrutiny, Alt+D's shell and back, and the record saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/long_folder.h"
#include "terminal/grid_on_screen.h"
#include "terminal/tmux_session.h"

namespace {

using terminal_testing::TmuxAvailable;
using terminal_testing::TmuxSession;
using terminal_testing::TypeColumnKeyByKey;

class MemberCopy : public ::testing::TestWithParam<bool> {};

TEST_P(MemberCopy, ItsOwnProgramRunsItAndTheShellComesBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal tests need it";
  const bool archive = GetParam();
  TmuxSession tmux;
  const std::filesystem::path copy = testing_support::LongFolder(tmux.Directory(), 120);
  const std::string build = "'" ESCRUTINIO_BUILD_DIR "'";
  const std::string quoted = "'" + copy.string() + "'";
  const std::string parent = "'" + copy.parent_path().string() + "'";
  const std::string program = " --program '" ESCRUTINIO_BINARY "' > kit.out\n";
  const std::string make_copy =
      archive ? "mkdir -p " + parent + "\n" + build + "/comb1x2 kit organizador --archive " +
                    quoted.substr(0, quoted.size() - 1) + ".tar.gz'" + program + "(cd " + parent +
                    " && tar xzf '" + copy.filename().string() + ".tar.gz')\n"
              : build + "/comb1x2 kit organizador " + quoted + program;
  // The organiser's folder, then the copy; the program is started from elsewhere, so that it
  // finds its files beside itself.
  ASSERT_TRUE(tmux.Start(build + "/make_demo_files columns 5000 | " + build +
                         "/comb1x2 build organizador > /dev/null\n" + build +
                         "/make_demo_files matchday organizador/JORNADA.1X2\n" + build +
                         "/make_demo_files personal organizador/PERSCOP.1X2\n" + make_copy +
                         "cp organizador/JORNADA.1X2 record-before\n"
                         "mkdir elsewhere && cd elsewhere\n" +
                         quoted +
                         "/escrutinio\n"
                         "echo \"EXIT $?\"\n"
                         "touch ../done\n"
                         "exec sleep 600\n"));
  ASSERT_TRUE(tmux.WaitForText("Pulse una tecla...")) << tmux.Screen();  // the title screen
  EXPECT_NE(tmux.Screen().find("PEÑA QUINIELÍSTICA"), std::string::npos) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("C.D. Villar")) << tmux.Screen();  // the record's clubs
  ASSERT_TRUE(TypeColumnKeyByKey(tmux, "1X21X21X21X21X2"));
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("OTRO ESCRUTINIO")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("PREMIOS"), std::string::npos) << tmux.Screen();
  // Alt+D in the question: the copy's DOS/ZDOS.MAR starts a shell; exit comes back.
  tmux.SendKeys({"M-d"});
  ASSERT_TRUE(tmux.WaitForText("Escriba exit para volver a escrutinio.")) << tmux.Screen();
  tmux.SendText("exit\n");
  ASSERT_TRUE(tmux.WaitForText("OTRO ESCRUTINIO")) << tmux.Screen();
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitForFile("done")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("EXIT 0"), std::string::npos) << tmux.Screen();
  EXPECT_NE(tmux.ReadFile((copy / "JORNADA.1X2").string()), tmux.ReadFile("record-before"))
      << "the scrutinised column is saved in the copy's record";
  EXPECT_EQ(tmux.ReadFile("kit.out"),
            "Copia escrita en " + copy.string() + (archive ? ".tar.gz" : "") + "\n");
}

INSTANTIATE_TEST_SUITE_P(FolderOrArchive, MemberCopy, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnpackedArchive" : "Folder";
                         });

}  // namespace
