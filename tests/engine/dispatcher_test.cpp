#include <gtest/gtest.h>

#include "app/startup.h"
#include "engine/events.h"
#include "support/fresh_program.h"

namespace {

using namespace pc::sim;

class StartAndEnd : public testing_support::FreshProgram {};

TEST_F(StartAndEnd, EscapeEndsTheProgramThroughDos) {
  pc_.Script({Key(engine::KEY_ESC)});
  EXPECT_EQ(Run(app::Start), 0);
}

}  // namespace
