// The host's CPU halt and the orderly end asked from outside, with the engine's own waits: the
// dispatcher's idle halt and WaitKey.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dos/keyboard_wait.h"
#include "engine/dispatcher.h"
#include "engine/events.h"
#include "engine/state_machine.h"
#include "pc/dos_process.h"
#include "pc/front_end.h"
#include "pc/host/display.h"
#include "pc/host/host_front_end.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/termination.h"
#include "pc/video_bios.h"
#include "support/fresh_program.h"

namespace {

std::atomic<int> ending_path_runs{0};

// A program of one object that ignores every event: it spends its life in the dispatcher's
// idle halt.
void Ignore(engine::EventCode) {}
constexpr engine::EventPair kIgnoring[] = {{engine::kDefaultCode, Ignore},
                                           {engine::kEndOfList, nullptr}};
constexpr const engine::EventPair* kIgnoringStates[] = {kIgnoring, nullptr};
engine::StateMachine idle_object{0, kIgnoringStates};

void IdleProgram() {
  engine::StateMachine* const objects[] = {&idle_object};
  engine::SetObjectTable(objects);
  engine::Dispatcher();
}

void EndingPath() {
  ++ending_path_runs;
  // A halt inside the ending path (a dialog's wait) does not start it again.
  pc::EndHereIfRequested();
  pc::dos::Terminate(7);
}

class HostCpu : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetProgram();
    pc::InstallFrontEnd(&cpu_);
    pc::PowerOn(testing_support::TestMachine());
    ending_path_runs = 0;
  }
  void TearDown() override {
    pc::InstallFrontEnd(nullptr);
    pc::ResetTermination();
  }

  // Runs a program entry on a thread of its own, as the host does; its exit code.
  std::thread RunProgram(void (*program)(), std::atomic<int>& exit_code) {
    return std::thread([program, &exit_code] {
      try {
        program();
      } catch (const pc::dos::ProcessExit& e) {
        exit_code = e.code;
      }
    });
  }

  // What the keyboard thread does for a key, or for a SIGTERM or SIGHUP.
  void Press(uint16_t word) {
    pc::keyboard::PressKey(word);
    cpu_.Interrupt();
  }
  void AskForTheEnd() {
    pc::RequestOrderlyEnd();
    cpu_.Interrupt();
  }

  pc::host::HostFrontEnd cpu_;
};

TEST_F(HostCpu, AnEndAskedForRunsTheEndingPathAtTheDispatchersHalt) {
  pc::SetOrderlyEndRoutine(EndingPath);
  std::atomic<int> exit_code{-1};
  std::thread program = RunProgram(IdleProgram, exit_code);
  AskForTheEnd();
  program.join();
  EXPECT_EQ(exit_code, 7);
  EXPECT_EQ(ending_path_runs, 1);
  EXPECT_TRUE(pc::NobodyAtTheTerminal());
}

TEST_F(HostCpu, AnEndAskedForRunsTheEndingPathInsideWaitKey) {
  pc::SetOrderlyEndRoutine(EndingPath);
  std::atomic<int> exit_code{-1};
  std::thread program = RunProgram([] { dos::WaitKey(); }, exit_code);
  AskForTheEnd();
  program.join();
  EXPECT_EQ(exit_code, 7);
  EXPECT_EQ(ending_path_runs, 1);
}

TEST_F(HostCpu, WithoutAnEndingPathTheRequestTerminatesWithCodeZero) {
  std::atomic<int> exit_code{-1};
  std::thread program = RunProgram(IdleProgram, exit_code);
  AskForTheEnd();
  program.join();
  EXPECT_EQ(exit_code, 0);
}

TEST_F(HostCpu, TheProgramStillEndsItsOwnWayWhenNothingIsAsked) {
  std::atomic<int> exit_code{-1};
  // A program that ends through DOS on ESC. WaitKey drops what was typed before it looked, so
  // ESC is typed until the program has taken it.
  std::thread program = RunProgram(
      [] {
        while (dos::WaitKey() != engine::KEY_ESC) {
        }
        pc::dos::Terminate(0);
      },
      exit_code);
  while (exit_code == -1) {
    Press(0x011B);
    std::this_thread::yield();
  }
  program.join();
  EXPECT_EQ(exit_code, 0);
  EXPECT_FALSE(pc::NobodyAtTheTerminal());
}

TEST_F(HostCpu, OnceNobodyIsAtTheTerminalThePacingDelaysAreSkipped) {
  AskForTheEnd();
  const auto start = std::chrono::steady_clock::now();
  cpu_.Delay(3'600'000);  // an hour of closing effect
  // Skipped, it returns at once; the bound only leaves room for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HostCpu, AKeyThatArrivedBeforeTheHaltIsNotSleptOver) {
  // Pressed while the program was busy, before it halts: the halt returns at once.
  Press(0x1C0D);
  cpu_.Halt();
  EXPECT_EQ(dos::TakeLastKey(), engine::KEY_ENTER);
}

TEST_F(HostCpu, KeysFromAnotherThreadReachWaitKey) {
  for (const uint16_t word : {uint16_t{0x3B00}, uint16_t{0x1E61}, uint16_t{0x6F00}}) {
    std::atomic<engine::KeyCode> got{0};
    std::atomic<bool> done{false};
    std::thread program([&] {
      got = dos::WaitKey();
      done = true;
    });
    // WaitKey drops what was typed before it looked: the key is typed until it is taken.
    while (!done) {
      Press(word);
      std::this_thread::yield();
    }
    program.join();
    EXPECT_EQ(got, engine::KeyCodeOf(word));
  }
}

TEST_F(HostCpu, TheDisplayReadsTheScreenWhileTheProgramDraws) {
  std::atomic<bool> drawing{true};
  std::thread program([&] {
    for (uint16_t i = 0; drawing; ++i) {
      pc::PokeWord({pc::kColourSegment, static_cast<uint16_t>((i % 2000) * 2)}, i);
      pc::video::SetCursorPosition(0, static_cast<uint8_t>(i % 80), static_cast<uint8_t>(i % 25));
      pc::video::SetBlink(i % 2 == 0);
    }
  });
  for (int frame = 0; frame < 200; ++frame) {
    const pc::host::PcScreen screen = pc::host::display::CaptureScreen(false);
    EXPECT_LT(screen.cursor_column, 80);
  }
  drawing = false;
  program.join();
}

}  // namespace
