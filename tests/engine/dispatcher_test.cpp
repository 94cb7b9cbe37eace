#include "engine/dispatcher.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/event_queue.h"
#include "engine/events.h"
#include "pc/keyboard.h"
#include "pc/sim/simulated_pc.h"
#include "support/fresh_program.h"

namespace {

using namespace engine;
using pc::sim::Key;
using pc::sim::Keys;
using pc::sim::Stop;
using pc::sim::Tick;

// A test object with two states that records what its handlers saw.
struct Seen {
  char handler;
  EventCode code;
  uint16_t state;
};
std::vector<Seen> seen;
StateMachine probe;

void Record(char handler, EventCode code) { seen.push_back({handler, code, probe.state}); }
void Default0(EventCode c) { Record('d', c); }
void Default1(EventCode c) { Record('D', c); }
void OnStart0(EventCode c) {
  Record('s', c);
  // Posts to itself, then switches state: the event is handled in the new state.
  PostEvent(EV_ENTER, 4);
  probe.state = 1;
}
void OnEnter1(EventCode c) { Record('e', c); }
void OnKeyX(EventCode c) { Record('x', c); }

constexpr EventPair kProbe0[] = {
    {kDefaultCode, Default0}, {EV_START, OnStart0}, {'x', OnKeyX}, {kEndOfList, nullptr}};
constexpr EventPair kProbe1[] = {
    {kDefaultCode, Default1}, {EV_ENTER, OnEnter1}, {kEndOfList, nullptr}};
constexpr const EventPair* kProbeStates[] = {kProbe0, kProbe1, nullptr};

class DispatcherTest : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    seen.clear();
    probe = StateMachine{0, kProbeStates};
    // Object 0 and object 4 are the same probe: identifiers are byte positions of entries.
    static StateMachine* const table[] = {&probe, &probe};
    SetObjectTable(table);
  }
  void DispatchAll() {
    while (!QueueEmpty()) DispatchOneEvent();
  }
};

TEST_F(DispatcherTest, StateIsReadWhenTheEventIsTakenNotWhenPosted) {
  PostEvent(EV_START, 4);
  DispatchAll();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].handler, 's');
  EXPECT_EQ(seen[1].handler, 'e');
  EXPECT_EQ(seen[1].state, 1);
}

TEST_F(DispatcherTest, UnlistedCodesAndCodeZeroRunTheDefaultOfTheCurrentState) {
  struct Case {
    uint16_t state;
    EventCode code;
    char expected;
  };
  const Case cases[] = {
      {0, kDefaultCode, 'd'}, {0, 0x1234, 'd'}, {0, 'x', 'x'},      {0, EV_ENTER, 'd'},
      {1, kDefaultCode, 'D'}, {1, 'x', 'D'},    {1, EV_ENTER, 'e'}, {1, EV_START, 'D'},
  };
  for (const Case& c : cases) {
    seen.clear();
    probe.state = c.state;
    PostEvent(c.code, 0);
    DispatchAll();
    ASSERT_EQ(seen.size(), 1u) << "state " << c.state << " code " << std::hex << c.code;
    EXPECT_EQ(seen[0].handler, c.expected) << "state " << c.state << " code " << std::hex << c.code;
  }
}

TEST_F(DispatcherTest, HotKeysReachNoObjectInAnyState) {
  pc_.Script({Key(KEY_ENTER), Key(KEY_ENTER)});  // Alt+F10's box waits for a key, in each state
  for (uint16_t state : {0, 1}) {
    probe.state = state;
    for (EventCode k : {KEY_ALT_F8, KEY_ALT_F9, KEY_ALT_F10}) PostEvent(k, 0);
    DispatchAll();
  }
  EXPECT_TRUE(seen.empty());
}

TEST_F(DispatcherTest, OnePollTakesTheOldestKeyAndDropsTheRest) {
  pc_.Script({Keys({'x', 'a', 'b'})});
  pc_.Add(Stop());
  // The keys arrive at the first halt; the next poll posts the oldest only.
  EXPECT_FALSE(Run([] { Dispatcher(); }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, 'x');
  EXPECT_EQ(pc::keyboard::KeysWaiting(), 0);
}

TEST_F(DispatcherTest, KeysWaitWhileEventsArePending) {
  // Two events pending and two keys typed: both events run before the keyboard is looked at,
  // and then only the first key becomes an event.
  PostEvent(0x1111, 0);
  PostEvent(0x2222, 0);
  pc::keyboard::PressKey(pc::sim::KeyWordOf('x'));
  pc::keyboard::PressKey(pc::sim::KeyWordOf('y'));
  pc_.Add(Stop());
  EXPECT_FALSE(Run([] { Dispatcher(); }));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].code, 0x1111);
  EXPECT_EQ(seen[1].code, 0x2222);
  EXPECT_EQ(seen[2].code, 'x');
}

TEST_F(DispatcherTest, AnIdleDispatcherHaltsInsteadOfSpinning) {
  pc_.Script({Tick(), Tick(), Stop()});
  Run([] { Dispatcher(); });
  EXPECT_EQ(pc_.Halts(), 3);
  EXPECT_TRUE(seen.empty());
}

TEST_F(DispatcherTest, KeyCodesAreTheCharacterOrTheScanCodeAboveFF00) {
  EXPECT_EQ(KeyCodeOf(0x1C0D), KEY_ENTER);
  EXPECT_EQ(KeyCodeOf(0x3B00), KEY_F1);
  EXPECT_EQ(KeyCodeOf(0x7100), KEY_ALT_F10);
  EXPECT_EQ(KeyCodeOf(0x2D78), 'x');
}

}  // namespace
