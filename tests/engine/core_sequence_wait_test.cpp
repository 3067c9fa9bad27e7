// Timed sequences waiting in scaled or unscaled seconds under different time scales and
// frame lengths: a paused game holds the scaled wait and lets the unscaled one run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/Reflection.h"
#include "engine/core/Sequence.h"

namespace rb::test {

class Waiter : public Component {
  RB_COMPONENT(Waiter)
public:
  void waitFor(float seconds, bool unscaled) { startSequence(run(seconds, unscaled)); }
  // A scaled wait, then an unscaled one: a pause menu's countdown after a reveal.
  void scaledThenUnscaled() { startSequence(both()); }

private:
  Sequence run(float seconds, bool unscaled) {
    co_await (unscaled ? waitUnscaledSeconds(seconds) : waitSeconds(seconds));
    hookLog().push_back("done");
  }
  Sequence both() {
    co_await waitSeconds(0.5f);
    hookLog().push_back("scaled");
    co_await waitUnscaledSeconds(0.5f);
    hookLog().push_back("unscaled");
  }
};
RB_REGISTER(Waiter) {}

namespace {

struct WaitCase {
  std::string name;
  bool unscaled;
  float timeScale;
  float frameSeconds;
  int frames;
  bool done;
};

class SequenceWait : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(SequenceWait, GoesOnWhenItsOwnClockHasRunTheWait) {
  const WaitCase& c = GetParam();
  load(R"({"objects": [{"name": "W", "components": [{"type": "Waiter"}]}]})");
  auto* w = engine_.find("W")->getComponent<Waiter>();
  engine_.time().timeScale = c.timeScale;
  w->waitFor(1.0f, c.unscaled);
  for (int i = 0; i < c.frames; ++i) engine_.runFrame(c.frameSeconds);
  EXPECT_EQ(takeHooks(), c.done ? std::vector<std::string>{"done"} : std::vector<std::string>{});
}

// One second to wait in every case; maximumDeltaTime (0.1 s) caps only the scaled clock.
INSTANTIATE_TEST_SUITE_P(Clocks, SequenceWait, ::testing::Values(
    WaitCase{"UnscaledRunsWhilePaused", true, 0, 0.02f, 50, true},
    WaitCase{"UnscaledNotYetWhilePaused", true, 0, 0.02f, 49, false},
    WaitCase{"ScaledHeldWhilePaused", false, 0, 0.02f, 500, false},
    WaitCase{"UnscaledIgnoresSlowMotion", true, 0.5f, 0.02f, 50, true},
    WaitCase{"ScaledSlowedBySlowMotion", false, 0.5f, 0.02f, 99, false},
    WaitCase{"ScaledRunsOutInSlowMotion", false, 0.5f, 0.02f, 100, true},
    WaitCase{"UnscaledCountsLongFramesInFull", true, 1, 0.25f, 4, true},
    WaitCase{"ScaledCountsLongFramesCapped", false, 1, 0.25f, 9, false}),
    [](const ::testing::TestParamInfo<WaitCase>& i) { return i.param.name; });

TEST_F(EngineTest, ASequenceMixesBothWaitsEachOnItsOwnClock) {
  load(R"({"objects": [{"name": "W", "components": [{"type": "Waiter"}]}]})");
  auto* w = engine_.find("W")->getComponent<Waiter>();
  w->scaledThenUnscaled();
  for (int i = 0; i < 25; ++i) engine_.runFrame(0.02f);
  EXPECT_EQ(takeHooks(), (std::vector<std::string>{"scaled"}));
  engine_.time().timeScale = 0;  // paused right after the scaled wait
  for (int i = 0; i < 24; ++i) engine_.runFrame(0.02f);
  EXPECT_TRUE(takeHooks().empty());
  engine_.runFrame(0.02f);
  EXPECT_EQ(takeHooks(), (std::vector<std::string>{"unscaled"})) << "the unscaled wait ran out while paused";

  // Destroyed while waiting in unscaled time: it never goes on.
  w->waitFor(0.1f, true);
  engine_.destroy(engine_.find("W"));
  for (int i = 0; i < 20; ++i) engine_.runFrame(0.02f);
  EXPECT_TRUE(takeHooks().empty());
}

}  // namespace
}  // namespace rb::test
