// Held-back keys with the engine on its own thread, as on the host: keys that come
// together while the program waits reach the focus object one by one, in order; keys that come
// while it is busy meet the engine's poll as they always did.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dos/keyboard_wait.h"
#include "engine/dispatcher.h"
#include "engine/events.h"
#include "engine/state_machine.h"
#include "pc/bios_keys.h"
#include "pc/dos_process.h"
#include "pc/front_end.h"
#include "pc/held_keys.h"
#include "pc/host/host_front_end.h"
#include "support/fresh_program.h"

namespace {

namespace keyboard = pc::keyboard;

constexpr uint16_t kQuitWord = 0x1071;  // q: the program ends
constexpr uint16_t kHoldWord = 0x2368;  // h: the handler stays busy until the test lets it go
constexpr uint16_t kWaitWord = 0x1177;  // w: the handler waits for one fresh key and keeps it

std::mutex received_mutex;
std::vector<engine::KeyCode> received;  // Invariant: guarded by received_mutex.
std::atomic<bool> held{false};

// The focus object: keeps every key it gets; 'h' keeps it busy, 'q' ends the program.
void Receive(engine::EventCode code) {
  if (code == engine::KeyCodeOf(kQuitWord)) pc::dos::Terminate(0);
  {
    std::lock_guard<std::mutex> lock(received_mutex);
    received.push_back(code);
  }
  if (code == engine::KeyCodeOf(kHoldWord)) {
    while (held) std::this_thread::yield();
  }
  if (code == engine::KeyCodeOf(kWaitWord)) {
    const engine::KeyCode answer = dos::WaitKey();
    std::lock_guard<std::mutex> lock(received_mutex);
    received.push_back(answer);
  }
}
constexpr engine::EventPair kReceiving[] = {{engine::kDefaultCode, Receive},
                                            {engine::kEndOfList, nullptr}};
constexpr const engine::EventPair* kReceivingStates[] = {kReceiving, nullptr};
engine::StateMachine receiver{0, kReceivingStates};

void ReceivingProgram() {
  engine::StateMachine* const objects[] = {&receiver};
  engine::SetObjectTable(objects);
  engine::Dispatcher();
}

std::vector<uint16_t> WordsOf(const std::string& characters) {
  std::vector<uint16_t> words;
  for (const char c : characters) words.push_back(pc::WordOfCharacter(static_cast<uint8_t>(c)));
  return words;
}

// The host's CPU, with the speaker counted instead of rung: each key dropped beeps.
class CountingBeeps final : public pc::FrontEnd {
 public:
  explicit CountingBeeps(pc::host::HostFrontEnd& cpu) : cpu_(cpu) {}
  void Halt() override { cpu_.Halt(); }
  std::optional<uint16_t> BeforeDosCall(const pc::DosCall& call) override {
    return cpu_.BeforeDosCall(call);
  }
  void Delay(uint32_t milliseconds) override { cpu_.Delay(milliseconds); }
  void Beep() override { ++beeps; }
  bool SyncToDisk(int host_fd) override { return cpu_.SyncToDisk(host_fd); }
  pc::ExecReply RunChild(const pc::ChildRequest& request) override {
    return cpu_.RunChild(request);
  }
  std::atomic<int> beeps{0};

 private:
  pc::host::HostFrontEnd& cpu_;
};

class HeldKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetProgram();
    pc::InstallFrontEnd(&front_end_);
    pc::PowerOn(testing_support::TestMachine());
    keyboard::DropHeldKeys();
    {
      std::lock_guard<std::mutex> lock(received_mutex);
      received.clear();
    }
    held = false;
    ended_ = false;
    program_ = std::thread([this] {
      try {
        ReceivingProgram();
      } catch (const pc::dos::ProcessExit&) {
      }
      ended_ = true;
    });
  }
  void TearDown() override {
    held = false;
    // A 'q' ends the program at its poll; one that a failed case left in a wait answers it, and
    // the next one ends it.
    for (int tries = 0; tries < 3 && !ended_; ++tries) {
      WaitUntil([this] { return ended_ || keyboard::ProgramWaits(); });
      if (!ended_) Arrive({kQuitWord});
      WaitUntil([this] { return ended_.load(); });
    }
    program_.join();
    pc::InstallFrontEnd(nullptr);
    keyboard::DropHeldKeys();
  }

  // What the keyboard thread does with the keys of one read.
  void Arrive(const std::vector<uint16_t>& words) {
    if (keyboard::Arrive(words)) cpu_.Interrupt();
  }
  // The keys of one read, once the program has halted for a key.
  void ArriveWhileWaiting(const std::vector<uint16_t>& words) {
    ASSERT_TRUE(WaitUntil([] { return keyboard::ProgramWaits(); }));
    Arrive(words);
  }

  static bool WaitUntil(const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!holds()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }
  static size_t Received() {
    std::lock_guard<std::mutex> lock(received_mutex);
    return received.size();
  }
  static std::string ReceivedText() {
    std::lock_guard<std::mutex> lock(received_mutex);
    std::string text;
    for (const engine::KeyCode code : received) text.push_back(static_cast<char>(code));
    return text;
  }
  // Holds the program inside the handler of 'h', which comes first in the keys given.
  void HoldOn(const std::vector<uint16_t>& words) {
    held = true;
    ArriveWhileWaiting(words);
    ASSERT_TRUE(WaitUntil([] { return Received() >= 1; }));
  }

  pc::host::HostFrontEnd cpu_;
  CountingBeeps front_end_{cpu_};
  std::thread program_;
  std::atomic<bool> ended_{false};
};

TEST_F(HeldKeys, APastedColumnReachesTheProgramKeyByKey) {
  // Fifteen times a paste of the whole column, each taken in full.
  const std::string column = "1X21X21X21X21X2";
  std::string expected;
  for (int paste = 0; paste < 15; ++paste) {
    ArriveWhileWaiting(WordsOf(column));
    expected += column;
    ASSERT_TRUE(WaitUntil([&] { return Received() == expected.size(); })) << ReceivedText();
  }
  EXPECT_EQ(ReceivedText(), expected);
  EXPECT_EQ(keyboard::HeldKeys(), 0u);
}

TEST_F(HeldKeys, KeysThatComeWhileTheProgramIsBusyMeetThePollAsBefore) {
  HoldOn({kHoldWord});
  Arrive(WordsOf("abc"));  // straight to the BIOS buffer: the poll takes 'a' and drops the rest
  EXPECT_EQ(keyboard::HeldKeys(), 0u);
  held = false;
  ArriveWhileWaiting(WordsOf("z"));
  ASSERT_TRUE(WaitUntil([] { return Received() == 3; })) << ReceivedText();
  EXPECT_EQ(ReceivedText(), "haz");
}

TEST_F(HeldKeys, KeysThatComeWhileTheQueueHoldsKeysJoinItInOrder) {
  HoldOn({kHoldWord, '1', '2'});
  EXPECT_EQ(keyboard::HeldKeys(), 2u);
  Arrive(WordsOf("34"));
  EXPECT_EQ(keyboard::HeldKeys(), 4u);
  held = false;
  ASSERT_TRUE(WaitUntil([] { return Received() == 5; })) << ReceivedText();
  EXPECT_EQ(ReceivedText(), "h1234");
}

TEST_F(HeldKeys, PastTheQueuesRoomKeysAreDropped) {
  std::vector<uint16_t> words = {kHoldWord};
  for (int i = 0; i < 300; ++i) words.push_back(static_cast<uint16_t>('A' + i % 26));
  HoldOn(words);
  EXPECT_EQ(keyboard::HeldKeys(), keyboard::kHeldCapacity);
  EXPECT_EQ(front_end_.beeps, static_cast<int>(300 - keyboard::kHeldCapacity)) << "one beep a key";
  held = false;
  ASSERT_TRUE(WaitUntil([] { return Received() == keyboard::kHeldCapacity + 1; })) << Received();
  ASSERT_TRUE(WaitUntil([] { return keyboard::ProgramWaits(); }));
  EXPECT_EQ(Received(), keyboard::kHeldCapacity + 1);
  EXPECT_EQ(ReceivedText().substr(1, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F(HeldKeys, AClearedQueueHandsNothingMore) {
  HoldOn({kHoldWord, '1', '2', '3'});
  keyboard::DropHeldKeys();
  held = false;
  ArriveWhileWaiting(WordsOf("z"));
  ASSERT_TRUE(WaitUntil([] { return Received() == 2; })) << ReceivedText();
  EXPECT_EQ(ReceivedText(), "hz");
}

TEST_F(HeldKeys, AWaitForOneKeyDiscardsTheKeysHeldFromBeforeAndTakesTheLastOfABundle) {
  ArriveWhileWaiting({kWaitWord, '1', '2', '3'});
  ASSERT_TRUE(WaitUntil([] { return Received() == 1; })) << ReceivedText();
  ASSERT_TRUE(WaitUntil([] { return keyboard::ProgramWaits(); }));
  EXPECT_EQ(keyboard::HeldKeys(), 0u) << "the wait's first flush took the held keys";
  std::vector<uint16_t> bundle;
  for (int i = 0; i < 300; ++i) bundle.push_back(static_cast<uint16_t>('A' + i % 26));
  bundle.push_back(pc::WordOfCharacter('s'));
  Arrive(bundle);
  ASSERT_TRUE(WaitUntil([] { return Received() == 2; })) << ReceivedText();
  ArriveWhileWaiting(WordsOf("z"));
  ASSERT_TRUE(WaitUntil([] { return Received() == 3; })) << ReceivedText();
  EXPECT_EQ(ReceivedText(), "wsz") << "the held keys typed none, the bundle's last answered";
  EXPECT_EQ(front_end_.beeps, 0) << "a bundle in a wait drops its keys without a beep";
}

}  // namespace
