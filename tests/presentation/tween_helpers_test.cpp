// The move, scale and rotate helpers on the tween package: to/from, the start position, the
// one-off move of the first helper, shrinking when switched off, resetting the angles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenModule.h"
#include "presentation/TweenMoveHelper.h"
#include "presentation/TweenRotateHelper.h"
#include "presentation/TweenScaleHelper.h"

namespace rb {
namespace {

// Plays the move, scale and rotate helpers through a real tween module and compares the transform
// part-way and after the end. Most tests wrap a component's JSON with panelWith(), load it and
// step time with run(); panel() looks the object up afresh after a load. The one-off move depends
// on a static flag that outlives an engine, so it is reset before and after the tests. The last
// test leaves the tween module out and therefore builds its own engine.
class TweenHelperTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
    engine.addModule(std::make_unique<TweenModule>());
    TweenMoveHelper::playTweenForOnce = false;  // most cases leave the one-off move out
  }
  void TearDown() override { TweenMoveHelper::playTweenForOnce = false; }
  void load(const std::string& json) {
    std::string error;
    ASSERT_TRUE(engine.loadSceneFromJson("Menu", json, &error)) << error;
  }
  void run(float seconds, float dt = 0.05f) {
    // The small margin absorbs rounding in the summed time, so 0.5 s at 0.05 s gives 10 frames and
    // not an eleventh.
    for (float t = 0; t < seconds - 1e-4f; t += dt) engine.runFrame(dt);
  }
  GameObject* panel() { return engine.find("Holder/panel"); }
  Engine engine{EngineConfig{"", 6}};
};

// A panel under a holder at (10, 0), at local (1, 1, 3).
std::string panelWith(const std::string& component) {
  // The holder's offset separates local from world results: the panel's local (1, 1, 3) is (11, 1,
  // 3) in the world.
  return R"({"objects": [{"name": "Holder", "position": [10, 0], "children": [
    {"name": "panel", "position": [1, 1, 3], "components": [)" + component + "]}]}]}";
}

TEST_F(TweenHelperTest, MoveToStartsFromStartPosAndMoveFromComesBack) {
  struct Case {
    const char* name;
    const char* fields;
    Vec3 atHalf, atEnd;  // local
  };
  // The half-way values are the mean of both ends. startPos is applied locally even for a world
  // move: local (0, -10) is world (10, -10), half-way to (4, 2) is (7, -4), and less the holder's
  // 10 that is local (-3, -4). Setting startPos also puts z at 0, while the cases without it keep
  // 3.
  const Case cases[] = {
      {"to, local: from startPos to the end point", R"("toTransform": 0, "islocal": true, "startPos": [0, -10])",
       {2, -4, 0}, {4, 2, 0}},
      {"to, world", R"("toTransform": 0, "startPos": [0, -10])", {-3, -4, 0}, {-6, 2, 0}},
      {"from, local: jumps to the end point and comes back", R"("toTransform": 1, "islocal": true)",
       {2.5f, 1.5f, 3}, {1, 1, 3}},
      {"another value means to; startPos only for 0", R"("toTransform": 2, "islocal": true)",
       {2.5f, 1.5f, 3}, {4, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(panelWith(std::string(R"({"type": "TweenMoveHelper", "EndPoint": [4, 2, 50], "time": 1, )") + c.fields +
                   "}"));
    run(0.5f);
    EXPECT_NEAR(panel()->localPosition().x, c.atHalf.x, 1e-3f);
    EXPECT_NEAR(panel()->localPosition().y, c.atHalf.y, 1e-3f);
    EXPECT_NEAR(panel()->localPosition().z, c.atHalf.z, 1e-3f);  // z is never tweened
    // 1.1 s in total, a little past the 1 s tween, so the end value must also hold after it is
    // reached.
    run(0.6f);
    EXPECT_NEAR(panel()->localPosition().x, c.atEnd.x, 1e-3f);
    EXPECT_NEAR(panel()->localPosition().y, c.atEnd.y, 1e-3f);
    EXPECT_NEAR(panel()->localPosition().z, c.atEnd.z, 1e-3f);
  }
}

TEST_F(TweenHelperTest, MoveReplaysOnEveryEnablingAfterItsDelay) {
  load(panelWith(R"({"type": "TweenMoveHelper", "EndPoint": [4, 2], "time": 1, "delay": 0.5, "islocal": true,
                     "loopType": 0})"));
  run(0.4f);
  EXPECT_EQ(panel()->localPosition(), (Vec3{0, 0, 0}));  // still waiting, at startPos
  // 1.6 s in all, just beyond the 0.5 s delay plus the 1 s move.
  run(1.2f);
  EXPECT_NEAR(panel()->localPosition().x, 4, 1e-3f);
  GameObject* p = panel();
  // Switching the object on again must put it back at startPos at once, before a frame runs, and
  // then repeat both delay and move.
  p->setActive(false);
  p->setActive(true);
  EXPECT_EQ(p->localPosition(), (Vec3{0, 0, 0}));
  run(1.6f);
  EXPECT_NEAR(panel()->localPosition().x, 4, 1e-3f);
  EXPECT_NEAR(panel()->localPosition().y, 2, 1e-3f);
}

TEST_F(TweenHelperTest, PlayOnceHelpersDoNotTweenWhenEnabled) {
  load(panelWith(R"({"type": "TweenMoveHelper", "EndPoint": [4, 2], "islocal": true, "playOnce": true,
                     "startPos": [0, -3]})"));
  // playOnce leaves the move to the static flag, which SetUp cleared. The helper still places the
  // panel at startPos but starts no tween.
  run(2);
  EXPECT_EQ(panel()->localPosition(), (Vec3{0, -3, 0}));
  EXPECT_FALSE(panel()->getComponent<TweenMoveHelper>()->tweening());
}

TEST_F(TweenHelperTest, OnlyTheFirstHelperToRunPlaysTheOneOffMove) {
  TweenMoveHelper::playTweenForOnce = true;
  load(R"({"objects": [
    {"name": "first", "components": [{"type": "TweenMoveHelper", "EndPoint": [4, 2], "time": 1, "playOnce": true}]},
    {"name": "second", "components": [{"type": "TweenMoveHelper", "EndPoint": [-4, -2], "time": 1, "playOnce": true}]}
  ]})");
  // The first helper clears the flag in this frame, so the second finds it off and stays put. The
  // move starts here without counting this frame's time: 0.5 s later it is at 2, half of 4.
  engine.runFrame(0.05f);
  EXPECT_FALSE(TweenMoveHelper::playTweenForOnce);
  run(0.5f);
  EXPECT_NEAR(engine.find("first")->position().x, 2, 1e-3f);
  run(1.0f);  // the second leg holds it where the first one ended
  EXPECT_NEAR(engine.find("first")->position().x, 4, 1e-3f);
  EXPECT_NEAR(engine.find("first")->position().y, 2, 1e-3f);
  // 2.7 s after loading both legs are over, so no tween may be left and the position must remain.
  run(1.2f);
  EXPECT_FALSE(engine.find("first")->getComponent<TweenMoveHelper>()->tweening());
  EXPECT_NEAR(engine.find("first")->position().x, 4, 1e-3f);
  EXPECT_EQ(engine.find("second")->position(), (Vec3{0, 0, 0}));
}

TEST_F(TweenHelperTest, ScaleToOrFromTheEndPoint) {
  struct Case {
    int toTransform;
    Vec3 atHalf, atEnd;
  };
  // Both directions pass through the same middle, (1 + 2) / 2 = 1.5 and (1 + 3) / 2 = 2, so the
  // end values are what tells them apart.
  for (const Case& c : {Case{0, {1.5f, 2, 1}, {2, 3, 1}}, Case{1, {1.5f, 2, 1}, {1, 1, 1}}}) {
    SCOPED_TRACE(c.toTransform);
    load(panelWith(R"({"type": "TweenScaleHelper", "EndPoint": [2, 3, 9], "time": 1, "toTransform": )" +
                   std::to_string(c.toTransform) + "}"));
    run(0.5f);
    EXPECT_NEAR(panel()->localScale().x, c.atHalf.x, 1e-3f);
    EXPECT_NEAR(panel()->localScale().y, c.atHalf.y, 1e-3f);
    // The end point's z of 9 must be ignored.
    EXPECT_FLOAT_EQ(panel()->localScale().z, 1);
    run(0.6f);
    EXPECT_NEAR(panel()->localScale().x, c.atEnd.x, 1e-3f);
    EXPECT_NEAR(panel()->localScale().y, c.atEnd.y, 1e-3f);
  }
}

TEST_F(TweenHelperTest, ASwitchedOffScaleTweenStaysSmallAndGrowsAgainWhenBackOn) {
  load(panelWith(R"({"type": "TweenScaleHelper", "EndPoint": [2, 2], "time": 1, "loopType": 2})"));
  GameObject* p = panel();
  auto* helper = p->getComponent<TweenScaleHelper>();
  run(0.5f);
  helper->setEnabled(false);  // mid-way through a ping-pong that would never end
  EXPECT_EQ(p->localScale(), (Vec3{0.1f, 0.1f, 1}));
  // Two more seconds show that the tween was really stopped; one still running would change the
  // size again.
  run(2);
  EXPECT_EQ(p->localScale(), (Vec3{0.1f, 0.1f, 1}));
  p->setActive(false);
  EXPECT_EQ(p->localScale(), (Vec3{0.1f, 0.1f, 1}));
  // The helper is enabled while its object is still inactive, so the growth begins with the
  // setActive call that follows.
  helper->setEnabled(true);
  p->setActive(true);
  // Half-way from 0.1 to 2 is (0.1 + 2) / 2 = 1.05, which shows that the shrunken size is the new
  // start.
  run(0.5f);
  EXPECT_NEAR(p->localScale().x, 1.05f, 1e-3f);  // from 0.1 half-way to 2
  // Exactly 1 s after the restart the ping-pong is at its far end; a later check would find it
  // shrinking again.
  run(0.5f);
  EXPECT_NEAR(p->localScale().x, 2, 1e-3f);
}

TEST_F(TweenHelperTest, RotateTurnsFromTheFirstFrameAndResetsToItsStartAngles) {
  load(R"({"objects": [{"name": "wheel", "rotation": 10, "components": [
    {"type": "TweenRotateHelper", "EndingRotation": [0, 0, 90], "time": 1}]}]})");
  GameObject* wheel = engine.find("wheel");
  auto* helper = wheel->getComponent<TweenRotateHelper>();
  // The start angles are recorded by the end of this first frame. Its time does not count towards
  // the turn, so 0.5 s later the wheel is at (10 + 90) / 2 = 50.
  engine.runFrame(0.05f);
  EXPECT_NEAR(helper->initialAngles().z, 10, 1e-3f);
  run(0.5f);
  EXPECT_NEAR(wheel->eulerAngles().z, 50, 0.5f);
  run(0.6f);
  EXPECT_NEAR(wheel->eulerAngles().z, 90, 1e-2f);
  wheel->sendMessage("ResetObj");
  EXPECT_NEAR(wheel->eulerAngles().z, 10, 1e-3f);
  // An angle that is neither the start nor the end, so the return to 10 can come from nothing but
  // the disabling.
  wheel->setEulerAngles({0, 0, 200});
  helper->setEnabled(false);
  EXPECT_NEAR(wheel->eulerAngles().z, 10, 1e-3f);
}

TEST_F(TweenHelperTest, RotateFromSwingsBackToTheStartAngles) {
  load(R"({"objects": [{"name": "wheel", "rotation": 10, "components": [
    {"type": "TweenRotateHelper", "EndingRotation": [0, 0, 70], "time": 1, "toTransform": 1}]}]})");
  engine.runFrame(0.05f);
  GameObject* wheel = engine.find("wheel");
  // Turning from the end point jumps to 70 in the first frame, and the tween then leads back to
  // 10.
  EXPECT_NEAR(wheel->eulerAngles().z, 70, 1e-2f);
  run(1.1f);
  EXPECT_NEAR(wheel->eulerAngles().z, 10, 1e-2f);
}

TEST(TweenHelperWithoutModule, HelpersOnlyLogWhenTheEngineRunsNoTweens) {
  setLogEcho(false);
  takeLogLines();
  // This test runs outside the fixture, so it has to clear the shared flag itself.
  TweenMoveHelper::playTweenForOnce = false;
  Engine engine{EngineConfig{"", 6}};
  std::string error;
  ASSERT_TRUE(engine.loadSceneFromJson("Menu", R"({"objects": [{"name": "p", "components": [
    {"type": "TweenScaleHelper", "EndPoint": [2, 2]}, {"type": "TweenMoveHelper", "EndPoint": [3, 3]}]}]})", &error))
      << error;
  engine.runFrame(0.1f);
  EXPECT_EQ(engine.find("p")->localScale(), (Vec3{1, 1, 1}));
  // One line for each of the two helpers.
  EXPECT_EQ(takeLogLines().size(), 2u);
}

}  // namespace
}  // namespace rb
