// Tweens driven by the engine's frames: timing, loops, spaces, from/to, cancelling, lifetime.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenModule.h"

namespace rb {
namespace {

// Each test builds an Engine with a TweenModule, starts tweens through the static Tween functions
// and runs whole frames, then reads the objects' transforms and the returned handles. The module
// must be in the engine before a tween starts, and the last test shows the refusal without it.
// Because a frame is a power of two, sample times such as 0.25 s fall exactly on a frame's end,
// and expected values can be worked out by hand. Refusals and corrections are checked by counting
// log lines, so the log is emptied before a test begins.
constexpr float kFrame = 1.0f / 16;  // exact in binary, so frame times add up exactly

void expectNear(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

class TweenTest : public ::testing::Test {
protected:
  TweenTest() {
    setLogEcho(false);
    takeLogLines();
    // Added here so that module() can dereference its result without a check.
    engine_.addModule(std::make_unique<TweenModule>());
  }
  // Runs whole frames of kFrame seconds.
  void run(float seconds) {
    for (long n = std::lround(seconds / kFrame); n > 0; --n) engine_.runFrame(kFrame);
  }
  GameObject* make(const char* name, Vec3 at = {}, GameObject* parent = nullptr) {
    GameObject* o = engine_.createObject(name, parent);
    // The position is set after parenting and is in world space: a child made at x 10 under a
    // parent at x 10 has local x 0.
    o->setPosition(at);
    return o;
  }
  TweenModule& module() { return *engine_.module<TweenModule>(); }

  Engine engine_{EngineConfig{"", 7}};
};

// x of a linear move from 0 to 10 over 1 s, sampled at times since the tween started.
struct Sample {
  // Seconds since the tween started, not since the previous sample, so samples must be in rising
  // order.
  float at;
  float x;
};
struct TimingCase {
  const char* name;
  TweenLoop loop;
  float delay;
  std::vector<Sample> samples;
  // Whether the handle still runs after the last sample: false for a single pass, true for the two
  // endless loops.
  bool runningAtEnd;
};

TEST_F(TweenTest, PositionsOverTimeForEachLoopTypeAndDelay) {
  // At 1.25 s the second pass is a quarter done: a restarting loop is at 2.5, while a ping-pong is
  // on its way back at 7.5. At 2.25 s the ping-pong is going forward again, at 2.5. A delay shifts
  // all this: with 0.5 s of delay, the ping-pong reaches 7.5 at 1.75 s and is back at 0 at 2.5 s.
  const TimingCase cases[] = {
      {"once", TweenLoop::None, 0, {{0.25f, 2.5f}, {0.5f, 5}, {1, 10}, {3, 10}}, false},
      {"once after a delay", TweenLoop::None, 0.5f, {{0.25f, 0}, {0.5f, 0}, {1, 5}, {1.5f, 10}, {2, 10}}, false},
      {"loop restarts", TweenLoop::Loop, 0, {{0.5f, 5}, {1.25f, 2.5f}, {1.75f, 7.5f}, {3.5f, 5}}, true},
      {"ping-pong comes back", TweenLoop::PingPong, 0, {{0.5f, 5}, {1.25f, 7.5f}, {1.75f, 2.5f}, {2.25f, 2.5f}}, true},
      {"ping-pong after a delay", TweenLoop::PingPong, 0.5f, {{0.25f, 0}, {1.75f, 7.5f}, {2.5f, 0}}, true},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = make(c.name);
    const TweenHandle h = Tween::moveTo(o, {10, 0, 0}, 1, {.delay = c.delay, .loop = c.loop});
    ASSERT_FALSE(h.empty());
    float clock = 0;
    for (const Sample& s : c.samples) {
      // Runs just the gap to the next sample: from 0.5 to 1.25 s is 0.75 s, or 12 frames.
      run(s.at - clock);
      clock = s.at;
      EXPECT_NEAR(o->position().x, s.x, 1e-4f) << "at " << s.at << " s";
    }
    EXPECT_EQ(h.running(), c.runningAtEnd);
    // The looping cases would otherwise keep moving their objects while later cases run in the
    // same engine.
    h.cancel();
  }
}

TEST_F(TweenTest, EveryEaseStartsAtTheStartAndEndsExactlyAtTheEnd) {
  const Vec3 start{4, -2, 8};
  const Vec3 home{0.3f, 0.1f, -0.7f};  // not a round number: the end must be written, not summed
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(easeName(ease)));
    GameObject* o = make("eased", home);
    const TweenHandle h = Tween::moveFrom(o, start, 0.5f, {.ease = ease});
    // No frame has run yet: moveFrom itself puts the object at the start value.
    EXPECT_EQ(o->position(), start);
    run(0.5f);
    // Compared without a tolerance, since the object must return to its own place and not drift by
    // a rounding error with each tween.
    EXPECT_EQ(o->position(), home);
    EXPECT_FALSE(h.running());
  }
}

TEST_F(TweenTest, ToReadsTheStartWhenTheDelayEndsAndFromJumpsAtOnce) {
  GameObject* to = make("to");
  Tween::moveTo(to, {10, 0, 0}, 1, {.delay = 0.5f});
  run(0.25f);
  to->setPosition({2, 0, 0});  // moved by game code while the tween waits
  // One second has passed, half of it after the delay. From x 2 to 10, half-way is 6; a start read
  // at the call, x 0, would give 5.
  run(0.75f);                  // half-way
  expectNear(to->position(), {6, 0, 0});

  GameObject* from = make("from", {1, 1, 0});
  Tween::moveFrom(from, {9, 1, 0}, 1, {.delay = 0.5f});
  expectNear(from->position(), {9, 1, 0});  // before any frame, and through the delay
  // The delay ends here with no progress made, so the object is still at 9. The next half second
  // brings it half-way from 9 to 1, at 5.
  run(0.5f);
  expectNear(from->position(), {9, 1, 0});
  run(0.5f);
  expectNear(from->position(), {5, 1, 0});
  run(0.5f);
  expectNear(from->position(), {1, 1, 0});
}

TEST_F(TweenTest, ScaleToAndFrom) {
  GameObject* grow = make("grow");
  Tween::scaleTo(grow, {3, 2, 1}, 1);
  GameObject* shrink = make("shrink");
  shrink->setLocalScale({2, 2, 1});
  Tween::scaleFrom(shrink, {0.1f, 0.1f, 1}, 1, {.ease = Ease::QuadOut});
  expectNear(shrink->localScale(), {0.1f, 0.1f, 1});
  // Half-way, the linear growth from 1 to 3 is at 2. QuadOut has already covered 0.75 of its way,
  // so the shrunken object is at 0.1 + 1.9 * 0.75 = 1.525.
  run(0.5f);
  expectNear(grow->localScale(), {2, 1.5f, 1});
  expectNear(shrink->localScale(), {0.1f + 1.9f * 0.75f, 0.1f + 1.9f * 0.75f, 1});
  run(0.5f);
  expectNear(grow->localScale(), {3, 2, 1});
  expectNear(shrink->localScale(), {2, 2, 1});
}

TEST_F(TweenTest, WorldAndLocalSpaceUnderAMovingParent) {
  GameObject* parent = make("parent", {10, 0, 0});
  GameObject* world = make("world", {10, 0, 0}, parent);
  GameObject* local = make("local", {10, 0, 0}, parent);
  Tween::moveTo(world, {4, 0, 0}, 1);
  // Both children start at local x 0. This one goes to local x 4, the other to world x 4.
  Tween::moveTo(local, {4, 0, 0}, 1, {.local = true});
  run(0.5f);
  expectNear(world->position(), {7, 0, 0});
  expectNear(local->localPosition(), {2, 0, 0});
  // Moving the parent mid-way separates the two spaces. The world tween still ends at world x 4,
  // which is local -16, while the local one ends at local x 4 and is carried along to world x 24.
  parent->setPosition({20, 0, 0});
  run(0.5f);
  expectNear(world->position(), {4, 0, 0});
  expectNear(world->localPosition(), {-16, 0, 0});
  expectNear(local->localPosition(), {4, 0, 0});
  expectNear(local->position(), {24, 0, 0});
}

TEST_F(TweenTest, RotationInWorldAndLocalSpaceUnderATurnedParent) {
  GameObject* parent = make("parent");
  parent->setEulerAngles({0, 0, 30});
  GameObject* world = make("world", {}, parent);
  GameObject* local = make("local", {}, parent);
  Tween::rotateTo(world, {0, 0, 90}, 1);
  Tween::rotateTo(local, {0, 0, 90}, 1, {.local = true});
  // The parent's 30 degrees come off the world target, leaving a local turn of 60, and add to the
  // local target, giving a world turn of 120.
  run(1);
  EXPECT_LT(angleBetween(world->rotation(), Quat::euler(0, 0, 90)), 0.01f);
  EXPECT_LT(angleBetween(world->localRotation(), Quat::euler(0, 0, 60)), 0.01f);
  EXPECT_LT(angleBetween(local->localRotation(), Quat::euler(0, 0, 90)), 0.01f);
  EXPECT_LT(angleBetween(local->rotation(), Quat::euler(0, 0, 120)), 0.01f);
}

TEST_F(TweenTest, RotationTurnsTheShortWayOnEveryAxis) {
  GameObject* o = make("o");
  o->setEulerAngles({0, 0, -10});  // read back as 350
  Tween::rotateTo(o, {0, 0, 10}, 1);
  // From 350 to 10 the short way is 20 degrees, so half-way is no turn at all. Blending the plain
  // angles would pass through 180.
  run(0.5f);
  EXPECT_LT(angleBetween(o->rotation(), Quat()), 0.01f);  // through 0, not through 180
  run(0.5f);
  EXPECT_LT(angleBetween(o->rotation(), Quat::euler(0, 0, 10)), 0.01f);

  GameObject* swing = make("swing");
  Tween::rotateFrom(swing, {40, 0, 0}, 1);
  EXPECT_LT(angleBetween(swing->rotation(), Quat::euler(40, 0, 0)), 0.01f);
  run(0.5f);
  EXPECT_LT(angleBetween(swing->rotation(), Quat::euler(20, 0, 0)), 0.01f);
}

TEST_F(TweenTest, SeveralTweensOnOneObjectAndCancelling) {
  GameObject* o = make("o");
  const TweenHandle move = Tween::moveTo(o, {10, 0, 0}, 1);
  // The ping-pong never ends by itself, so this tween is still there for cancelAll to count.
  const TweenHandle scale = Tween::scaleTo(o, {3, 3, 3}, 1, {.loop = TweenLoop::PingPong});
  Tween::rotateTo(o, {0, 0, 90}, 1);
  EXPECT_EQ(Tween::count(o), 3);
  run(0.5f);
  expectNear(o->position(), {5, 0, 0});
  expectNear(o->localScale(), {2, 2, 2});
  EXPECT_LT(angleBetween(o->rotation(), Quat::euler(0, 0, 45)), 0.01f);

  move.cancel();
  EXPECT_FALSE(move.running());
  EXPECT_TRUE(scale.running());
  // At 0.75 s the scale is three quarters of the way from 1 to 3, at 2.5, so cancelling the move
  // left its neighbour running.
  run(0.25f);
  expectNear(o->position(), {5, 0, 0});  // left where it was
  expectNear(o->localScale(), {2.5f, 2.5f, 2.5f});

  // Two are left, the scale and the unfinished rotation; the cancelled move no longer counts.
  EXPECT_EQ(Tween::cancelAll(o), 2);
  EXPECT_EQ(Tween::count(o), 0);
  run(0.5f);
  expectNear(o->localScale(), {2.5f, 2.5f, 2.5f});
  move.cancel();  // cancelling twice, or an ended tween, is harmless
  // An empty handle belongs to no tween, and cancelling it must do nothing.
  TweenHandle().cancel();
}

TEST_F(TweenTest, InactiveObjectsWaitAndScaledTimeCounts) {
  GameObject* parent = make("parent");
  GameObject* o = make("o", {}, parent);
  const TweenHandle h = Tween::moveTo(o, {10, 0, 0}, 1);
  run(0.25f);
  // Only the parent is switched off, so the tween has to heed the state the object inherits from
  // it.
  parent->setActive(false);
  // Long enough to finish the move if time still counted for it.
  run(1);
  EXPECT_TRUE(h.running());
  expectNear(o->position(), {2.5f, 0, 0});
  parent->setActive(true);
  engine_.time().timeScale = 0.5f;
  // 0.25 s before the pause and 0.25 s now make half of the one-second move, so x is 5.
  run(0.5f);  // 0.25 s of scaled time
  expectNear(o->position(), {5, 0, 0});
  engine_.time().timeScale = 0;
  run(1);
  expectNear(o->position(), {5, 0, 0});
}

TEST_F(TweenTest, TweensOfDestroyedObjectsEndQuietly) {
  GameObject* parent = make("parent");
  GameObject* child = make("child", {}, parent);
  GameObject* waiting = make("waiting");
  const TweenHandle a = Tween::moveTo(child, {10, 0, 0}, 1, {.loop = TweenLoop::Loop});
  // Destroyed during its delay, so a tween that has not begun to move is covered as well as a
  // running one.
  const TweenHandle b = Tween::scaleFrom(waiting, {0, 0, 0}, 1, {.delay = 5});
  run(0.25f);
  // The child goes with its parent, so its tween loses its target without a direct destroy call.
  engine_.destroy(parent);
  engine_.destroy(waiting);
  // Gives the module frames in which to meet the lost targets; its list must then be empty and the
  // log silent.
  run(0.25f);
  EXPECT_FALSE(a.running());
  EXPECT_FALSE(b.running());
  EXPECT_EQ(module().size(), 0);
  EXPECT_TRUE(takeLogLines().empty());
}

TEST_F(TweenTest, BadRequestsAreRefusedOrCorrectedWithALogLine) {
  EXPECT_TRUE(Tween::moveTo(nullptr, {1, 0, 0}, 1).empty());
  GameObject* o = make("o");
  EXPECT_TRUE(Tween::moveTo(o, {NAN, 0, 0}, 1).empty());
  // One line for the null target and one for the NaN coordinate.
  EXPECT_EQ(takeLogLines().size(), 2u);

  // A loop with no time would never end: it runs once instead.
  const TweenHandle zero = Tween::moveTo(o, {3, 0, 0}, 0, {.loop = TweenLoop::Loop});
  // Two faults in one request: a negative duration and a delay that is not a number.
  const TweenHandle negative = Tween::scaleTo(o, {2, 2, 2}, -1, {.delay = NAN});
  TweenRequest odd{.target = o, .property = TweenProperty::Rotation, .value = {0, 0, 90}, .options = {}};
  odd.options.ease = static_cast<Ease>(99);
  odd.options.loop = static_cast<TweenLoop>(7);
  const TweenHandle unknown = Tween::start(odd);
  // Five faults were passed in: the loop with no time, the negative duration, the NaN delay, the
  // unknown ease and the unknown loop.
  EXPECT_EQ(takeLogLines().size(), 5u);
  // One frame is enough for the two tweens without a usable duration, and their end values must
  // still be written.
  run(kFrame);
  EXPECT_FALSE(zero.running());
  EXPECT_FALSE(negative.running());
  expectNear(o->position(), {3, 0, 0});
  expectNear(o->localScale(), {2, 2, 2});
  // The rotation request names no duration, so the default has to fit into the 17 frames run since
  // it began.
  run(1);
  EXPECT_FALSE(unknown.running());  // no loop
  EXPECT_LT(angleBetween(o->rotation(), Quat::euler(0, 0, 90)), 0.01f);
}

TEST(TweenWithoutModule, IsRefusedAndSaysSo) {
  setLogEcho(false);
  takeLogLines();
  // A separate engine, since the fixture's constructor would add the module.
  Engine engine(EngineConfig{"", 1});
  GameObject* o = engine.createObject("o");
  EXPECT_TRUE(Tween::moveTo(o, {1, 0, 0}, 1).empty());
  EXPECT_EQ(Tween::count(o), 0);
  const auto lines = takeLogLines();
  // Stops the test before lines[0] is read from an empty list.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("TweenModule"), std::string::npos);
}

}  // namespace
}  // namespace rb
