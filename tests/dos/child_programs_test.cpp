/*
 * Checks how a program is run as a DOS child: its command tail, the directory put before its name,
 * the handling of the screen and the report of a failure. RunTool makes the call inside the
 * simulated machine, and a function given to AnswerChildren stands in for the child, so it can
 * look at memory and screen while the parent is suspended. The tests then compare status, screen
 * page and block count with their values before the call. The last two reach the same service
 * through Alt+D in a question.
 */
#include "dos/child_programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/dialog_test_support.h"
#include "dialogs/message_box.h"
#include "dos/files.h"
#include "dos/result_status.h"
#include "dos/strings.h"
#include "engine/events.h"
#include "pc/dos_exec.h"
#include "pc/dos_memory.h"
#include "pc/sim/simulated_pc.h"
#include "pc/text/text.h"
#include "support/fresh_program.h"
#include "support/screen_bytes.h"
#include "support/screen_picture.h"

namespace {

namespace fs = std::filesystem;
using namespace pc::sim;
using testing_support::ScreenHolds;
using testing_support::TakeSnapshot;

constexpr auto kNoMemory =
    " ERROR: Memoria convencional insuficioente. No se puede ejecutar programa "_cp850;
constexpr auto kPressAKey = "Pulse una tecla"_cp850;
constexpr auto kTooManyFiles = " ERROR: Demasiados archivos abiertos "_cp850;
constexpr auto kFilesAdvice = " Consejo: Aumente el nº de \"FILES\" en su CONFIG.SYS "_cp850;
constexpr auto kMemoryFailure = " ERROR : Fallo en reserva de memoria "_cp850;

constexpr auto kTool = "C:\\TOOLS\\TOOL.EXE"_cp850;
constexpr auto kThreeBlanks = "   "_cp850;
constexpr auto kAppDos = "C:\\APP\\DOS\\"_cp850;

// Makes the missing folders first, since opening the stream does not create them. An existing file
// is overwritten.
void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n";
}

class ChildPrograms : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    c_ = pc_.HostFolder('C');
    Touch(fs::path(c_) / "TOOLS" / "TOOL.EXE");
    // A patterned screen makes a page that was cleared, or restored wrongly, differ from the one
    // before the run.
    testing_support::PaintPattern();
  }

  // Runs the tool (or another program) and answers any message box with a key.
  bool RunTool(uint16_t mode, const uint8_t* program = kTool.data(),
               uint16_t index = dos::kProgramNameIsPath,
               const uint8_t* tail = kThreeBlanks.data()) {
    bool ran = false;
    Run([&] { ran = dos::RunProgram(program, index, mode, tail); });
    return ran;
  }

  std::string c_;
};

TEST_F(ChildPrograms, TheCommandTailReachesTheChildInDosForm) {
  struct Case {
    const char* tail;
    // The strings are built with an explicit size because a zero length byte would otherwise end
    // the literal: the empty tail is the two bytes 0 and CR.
    std::string dos_form;  // length byte, text, CR
    std::vector<std::string> arguments;
  };
  // Longer than the tail that is passed on: of 100 characters 78 arrive, so the length byte is
  // 0x4E.
  const std::string long_tail(100, 'x');
  const Case cases[] = {
      {"   ", std::string("\x03   \r", 5), {}},
      {"", std::string("\x00\r", 2), {}},
      {" /A  b.txt ", std::string("\x0B /A  b.txt \r", 13), {"/A", "b.txt"}},
      {long_tail.c_str(), "\x4E" + std::string(78, 'x') + "\r", {std::string(78, 'x')}},
  };
  for (const Case& c : cases) {
    std::string seen;
    // The tail is read while the child is running, straight from the parameter block that it was
    // handed.
    pc_.AnswerChildren([&](const pc::ChildRequest& request) {
      const auto block = pc::dos::ReadExecParameterBlock(request.parameter_block);
      // In a DOS parameter block, environment segment 0 means that the child gets a copy of its
      // parent's environment.
      EXPECT_EQ(block.environment, 0) << "the child inherits the environment";
      const uint8_t length = pc::PeekByte(block.command_tail);
      // The length counts neither itself nor the closing CR, hence the 2 more: a tail of three
      // blanks is read as 5 bytes.
      for (uint32_t i = 0; i < length + 2u; ++i)
        seen.push_back(static_cast<char>(pc::PeekByte(pc::Advance(block.command_tail, i))));
      EXPECT_EQ(request.arguments, c.arguments) << c.tail;
      return pc::ExecReply{};
    });
    EXPECT_TRUE(RunTool(0, kTool.data(), dos::kProgramNameIsPath,
                        reinterpret_cast<const uint8_t*>(c.tail)));
    EXPECT_EQ(seen, c.dos_form) << c.tail;
  }
}

TEST_F(ChildPrograms, TheScreenIsSetAsideByMode) {
  struct Case {
    uint16_t mode;
    bool saved;    // a block holds the screen while the child runs
    bool cleared;  // the child starts on a clean page
  };
  // Mode 1 saves the screen, and mode 2 saves and clears it. Modes 0 and 3 do neither.
  const Case cases[] = {{1, true, false}, {2, true, true}, {0, false, false}, {3, false, false}};
  for (const Case& c : cases) {
    testing_support::PaintPattern();
    const auto before = TakeSnapshot();
    const int blocks_before = pc::dos::ArenaBlocksInUse();
    pc_.AnswerChildren([&](const pc::ChildRequest&) {
      EXPECT_EQ(pc::dos::ArenaBlocksInUse(), blocks_before + (c.saved ? 1 : 0)) << c.mode;
      // Two opposite corners are sampled. Attribute 0x07 is the normal light grey on black of an
      // empty text page.
      const bool clean = CharacterAt(0, 0) == ' ' && AttributeAt(0, 0) == 0x07 &&
                         CharacterAt(79, 24) == ' ' && AttributeAt(79, 24) == 0x07;
      EXPECT_EQ(clean, c.cleared) << c.mode;
      // Offset 0 of the colour text segment is the character in the top left corner.
      if (!c.saved) pc::PokeByte({pc::kColourSegment, 0}, 'Z');  // a child that draws is not undone
      // The first number is the DOS error of the start and the second the child's own exit code. A
      // child that started counts as success, here with exit code 7.
      return pc::ExecReply{0, 7};
    });
    EXPECT_TRUE(RunTool(c.mode)) << c.mode;
    EXPECT_EQ(dos::ResultStatus, dos::kStatusSuccess);
    EXPECT_EQ(pc::dos::ArenaBlocksInUse(), blocks_before) << c.mode;
    auto after = TakeSnapshot();
    if (c.saved) {
      EXPECT_EQ(after.page, before.page) << c.mode;
    } else {
      EXPECT_EQ(CharacterAt(0, 0), 'Z') << c.mode;
    }
  }
}

// What the child's run ends in: the status, the message if any, and the screen given back.
struct Outcome {
  const char* what;
  // Runs after the tool has been created and before the snapshot, so that whatever it removes or
  // occupies belongs to the starting state.
  std::function<void(SimulatedPc&, const fs::path& c)> arrange;
  bool ran;
  std::vector<std::string> message;  // CP850 texts of the box, empty for none
};

TEST_F(ChildPrograms, EveryOutcomeRestoresTheScreenAndShowsOnlyItsOwnMessage) {
  const std::vector<Outcome> outcomes = {
      {"the child ran and failed in its own way",
       []([[maybe_unused]] SimulatedPc& pc, [[maybe_unused]] const fs::path& c) {
         // Exit code 255 comes from a child that did run, so RunProgram still reports success and
         // no message appears.
         pc.AnswerChildren([](const pc::ChildRequest&) { return pc::ExecReply{0, 255}; });
       },
       true,
       {}},
      {"no such program",
       []([[maybe_unused]] SimulatedPc& pc, [[maybe_unused]] const fs::path& c) {
         fs::remove(c / "TOOLS" / "TOOL.EXE");
       },
       false,
       {}},
      {"no such folder",
       []([[maybe_unused]] SimulatedPc& pc, [[maybe_unused]] const fs::path& c) {
         fs::remove_all(c / "TOOLS");
       },
       false,
       {}},
      {"a folder by the program's name",
       []([[maybe_unused]] SimulatedPc& pc, [[maybe_unused]] const fs::path& c) {
         // The name exists but is a folder, which must be treated like a missing program and not
         // be started.
         fs::remove(c / "TOOLS" / "TOOL.EXE");
         fs::create_directories(c / "TOOLS" / "TOOL.EXE");
       },
       false,
       {}},
      {"the host cannot run it",
       []([[maybe_unused]] SimulatedPc& pc, [[maybe_unused]] const fs::path& c) {
         // A nonzero first number, here DOS error 5 for access denied, means that the child never
         // started.
         pc.AnswerChildren([](const pc::ChildRequest&) { return pc::ExecReply{5, 0}; });
       },
       false,
       {}},
      {"too little memory for a child",
       [](SimulatedPc&, const fs::path&) {
         // Saving the 80 by 25 text page takes at least 4000 bytes, or 250 paragraphs. With 200 to
         // spare the save succeeds, but at least 50 paragraphs are then missing for the child.
         dialog_tests::LeaveFreeParagraphs(pc::dos::kChildParagraphs + 200);
       },
       false,
       {std::string(kNoMemory.view()), std::string(kPressAKey.view())}},
      {"every handle taken",
       []([[maybe_unused]] SimulatedPc& pc, [[maybe_unused]] const fs::path& c) {
         std::ofstream(c / "OPEN.TXT") << "x";
         // DOS gives a process 20 handles by default and 5 of them are the standard devices, so 15
         // open files use up the rest. The loop leaves them open.
         for (int i = 0; i < 15; ++i) {
           dos::FileRecord file;
           dos::SetFileName(file, "C:\\OPEN.TXT"_cp850.data());
           dos::OpenFile(file);
         }
       },
       false,
       {std::string(kTooManyFiles.view()), std::string(kFilesAdvice.view())}},
  };
  for (const Outcome& o : outcomes) {
    // A new boot keeps the memory and handles used up by one outcome from spoiling the next. The
    // folder is then asked for again and the tool put back, since some outcomes remove it.
    Boot(testing_support::TestMachine());
    c_ = pc_.HostFolder('C');
    Touch(fs::path(c_) / "TOOLS" / "TOOL.EXE");
    // Removes the answer of an earlier outcome. It has to come before arrange, which may install
    // its own.
    pc_.AnswerChildren({});
    o.arrange(pc_, c_);
    testing_support::PaintPattern();
    const auto before = TakeSnapshot();
    // Counted after arrange, so blocks taken there to fill the memory are part of the expected
    // number.
    const int blocks_before = pc::dos::ArenaBlocksInUse();
    if (!o.message.empty()) {
      // The first step looks at the box while it waits and the second closes it. Outcomes without
      // a message get no steps, so no key is ready for a box that should not appear.
      pc_.Add(pc_.Do([&] {
        for (const std::string& line : o.message)
          EXPECT_TRUE(ScreenHolds(line)) << o.what << ": " << line << "\n" << ScreenPicture();
      }));
      pc_.Add(Key(engine::KEY_ENTER));
    }
    EXPECT_EQ(RunTool(dos::kScreenSavedAndCleared), o.ran) << o.what;
    EXPECT_EQ(dos::ResultStatus, o.ran ? dos::kStatusSuccess : dos::kStatusFailure) << o.what;
    EXPECT_EQ(pc_.StepsLeft(), 0u) << o.what << ": the message was not shown";
    EXPECT_EQ(TakeSnapshot().page, before.page) << o.what;
    EXPECT_EQ(pc::dos::ArenaBlocksInUse(), blocks_before) << o.what;
  }
}

TEST_F(ChildPrograms, WithoutMemoryToSaveTheScreenTheChildIsNotRun) {
  // 100 paragraphs are 1600 bytes, too few for a 4000-byte page but enough for the small box of
  // the memory message.
  dialog_tests::LeaveFreeParagraphs(100);
  const auto before = TakeSnapshot();
  pc_.Add(pc_.Do([] { EXPECT_TRUE(ScreenHolds(kMemoryFailure.view())) << ScreenPicture(); }));
  pc_.Add(Key(engine::KEY_ENTER));
  EXPECT_FALSE(RunTool(dos::kScreenSaved));
  EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure);
  // The failed save must stop the call before the start: otherwise the child could draw over a
  // screen that nothing can restore.
  EXPECT_TRUE(pc_.Children().empty());
  EXPECT_EQ(TakeSnapshot().page, before.page);
}

// Shared by the tests below, each of which sets it before use. It is a borrowed pointer, so it
// must refer to text that lasts, such as kAppDos.
const uint8_t* configured_directory = nullptr;
// Plays the program's directory settings: it knows entry 6 alone, and fails for that one too while
// no directory is set. The status set on return is what reports the failure.
bool FakeLookup(uint16_t entry, uint8_t* destination) {
  if (configured_directory == nullptr || entry != 6) return dos::ReturnFailure();
  dos::CopyString({destination, 81}, configured_directory, 81);
  return dos::ReturnSuccess();
}

TEST_F(ChildPrograms, AConfiguredDirectoryGoesInFrontOfTheName) {
  Touch(fs::path(c_) / "APP" / "DOS" / "ZDOS.MAR");
  dos::SetDirectoryLookup(FakeLookup);
  configured_directory = kAppDos.data();
  // With index 6 the name is no longer a full path. The directory text already ends in a
  // backslash, so joining the two gives C:\APP\DOS\ZDOS.MAR.
  EXPECT_TRUE(RunTool(2, "ZDOS.MAR"_cp850.data(), 6));
  ASSERT_EQ(pc_.Children().size(), 1u);
  EXPECT_EQ(pc_.Children()[0].dos_path, "C:\\APP\\DOS\\ZDOS.MAR");
  EXPECT_EQ(fs::path(pc_.Children()[0].host_path), fs::path(c_) / "APP" / "DOS" / "ZDOS.MAR");
}

TEST_F(ChildPrograms, WhenTheDirectoryCannotBeHadTheChildIsNotRunAndTheScreenStays) {
  struct Case {
    const char* what;
    dos::DirectoryLookup lookup;
    uint16_t index;
  };
  configured_directory = kAppDos.data();
  // The directory is set in both cases, so the failures have other causes: a null lookup in the
  // first, and entry 5, which FakeLookup refuses, in the second.
  const Case cases[] = {{"no lookup handed over", nullptr, 6}, {"the lookup fails", FakeLookup, 5}};
  for (const Case& c : cases) {
    dos::SetDirectoryLookup(c.lookup);
    const auto before = TakeSnapshot();
    const int blocks_before = pc::dos::ArenaBlocksInUse();
    // Mode 2 would clear the page, so the unchanged screen and block count show that nothing is
    // left behind when the directory is missing.
    EXPECT_FALSE(RunTool(2, "ZDOS.MAR"_cp850.data(), c.index)) << c.what;
    EXPECT_EQ(dos::ResultStatus, dos::kStatusFailure) << c.what;
    EXPECT_TRUE(pc_.Children().empty()) << c.what;
    EXPECT_EQ(TakeSnapshot().page, before.page) << c.what;
    EXPECT_EQ(pc::dos::ArenaBlocksInUse(), blocks_before) << c.what;
  }
}

TEST_F(ChildPrograms, AltDInAQuestionRunsTheShellAndTheQuestionKeepsWaiting) {
  Touch(fs::path(c_) / "APP" / "DOS" / "ZDOS.MAR");
  configured_directory = kAppDos.data();
  dos::SetDirectoryLookup(FakeLookup);
  dialog_tests::DrawCallerScreen();
  testing_support::ScreenSnapshot with_question;
  // The first step runs when the question is already waiting, so the picture includes it. The
  // third runs after the shell has ended, and N then shows that the question still takes keys.
  pc_.Script({pc_.Do([&] { with_question = TakeSnapshot(); }), Key(engine::KEY_ALT_D), pc_.Do([&] {
                EXPECT_EQ(TakeSnapshot().page, with_question.page) << "the question is back";
              }),
              Key('N')});
  // Starts as true so that the final false must come from the N.
  bool yes = true;
  Run([&] { yes = dialogs::AskYesNo(dialogs::OneLine(" ¿ OTRO ESCRUTINIO ? "_cp850.data())); });
  EXPECT_FALSE(yes);
  ASSERT_EQ(pc_.Children().size(), 1u);
  EXPECT_EQ(pc_.Children()[0].dos_path, "C:\\APP\\DOS\\ZDOS.MAR");
  // The shell is started with a tail of three blanks.
  EXPECT_EQ(pc_.Children()[0].command_tail, "   ");
}

TEST_F(ChildPrograms, AltDWithoutEntrySixLeavesTheQuestionAsItWas) {
  dos::SetDirectoryLookup(FakeLookup);
  // With no directory set, FakeLookup fails for entry 6 and Alt+D has nothing to start.
  configured_directory = nullptr;
  dialog_tests::DrawCallerScreen();
  testing_support::ScreenSnapshot with_question;
  pc_.Script({pc_.Do([&] { with_question = TakeSnapshot(); }), Key(engine::KEY_ALT_D),
              pc_.Do([&] { EXPECT_EQ(TakeSnapshot(), with_question); }), Key(engine::KEY_ENTER)});
  bool yes = false;
  Run([&] { yes = dialogs::AskYesNo(dialogs::OneLine(" ¿ OTRO ESCRUTINIO ? "_cp850.data())); });
  EXPECT_TRUE(yes);
  EXPECT_TRUE(pc_.Children().empty());
}

}  // namespace
