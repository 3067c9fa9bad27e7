// The fight camera: zoom by screen shape, the lagging follow with its bounds, and the shake.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "fight/CameraMovement.h"
#include "fight/CameraSetting.h"
#include "fight/CameraShake.h"

namespace rb {
namespace {

// Loads small JSON scenes into a private engine, steps frames of a chosen length by hand, and
// reads the camera object's position, zoom and log lines after them. Zoom is checked straight
// after loading, while following and shaking need frames, since both scale with elapsed time. The
// follow tests first run one frame with the hero at the origin, because the camera takes its
// offset from the hero then; moving the hero earlier would change every expected position. Screen
// size and the log outlive a single test, so the fixture resets them around each one.
class CameraTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    // Drains what earlier tests logged, so that a later count of exactly one line covers this test
    // alone.
    takeLogLines();
  }
  // The zoom test ends on a portrait screen, which later tests would otherwise inherit.
  void TearDown() override { Screen::setSize(1280, 720); }
  void load(const std::string& json) {
    std::string error;
    // A failed ASSERT leaves only this helper; the calling test runs on and may then find no
    // camera.
    ASSERT_TRUE(engine.loadSceneFromJson("Fight", json, &error)) << error;
  }
  // Looked up afresh on each call, because the looping tests load a new scene per case.
  GameObject* cam() { return engine.find("Main Camera"); }
  Engine engine{EngineConfig{"", 11}};
};

struct ZoomCase {
  int width, height;
  float size;
};

TEST_F(CameraTest, ZoomFollowsTheScreenRatioRoundedToHundredths) {
  const ZoomCase cases[] = {
      {1920, 1080, 7},  // 1.78
      {2340, 1080, 5},  // 2.17
      {2052, 1080, 5},  // exactly 1.90
      {2047, 1080, 5},  // 1.8954 rounds up to 1.90
      {2046, 1080, 7},  // 1.8944 rounds down to 1.89
      {1280, 720, 7},
      {1080, 1920, 7},  // portrait
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Must come before the load: the zoom is read back with no frame run in between.
    Screen::setSize(c.width, c.height);
    // The starting size 3 is neither of the expected results, so a zoom that was never applied
    // fails in every case.
    load(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [
      {"type": "Camera", "orthographicSize": 3}, {"type": "CameraSetting"}]}]})");
    EXPECT_FLOAT_EQ(cam()->getComponent<Camera>()->orthographicSize, c.size);
  }
}

TEST_F(CameraTest, ZoomWithoutACameraIsLoggedAndSkipped) {
  load(R"({"objects": [{"name": "Main Camera", "components": [{"type": "CameraSetting"}]}]})");
  engine.runFrame(0.02f);
  const auto lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no Camera"), std::string::npos);
}

// Hero at the origin, camera 2 above and 10 back; bounds x in [0, 10], y up to 20.
std::string followScene(float sceneMinY, float maxY) {
  // The offset taken in the first frame is (0, 2, -10), so a hero at (5, 9) puts the goal at (5,
  // 11) before the bounds apply.
  return R"({"objects": [
    {"name": "Hero"},
    {"name": "Main Camera", "position": [0, 2, -10], "components": [
      {"type": "CameraMovement", "hero": {"ref": "Hero"}, "minX": 0, "maxX": 10,
       "minY": )" + std::to_string(sceneMinY) + R"(, "maxY": )" + std::to_string(maxY) + "}]}]}";
}

TEST_F(CameraTest, FollowClosesAShareOfTheGapThatGrowsWithTheGap) {
  load(followScene(-6, 20));
  engine.runFrame(0.05f);  // takes the offset
  auto* move = cam()->getComponent<CameraMovement>();
  EXPECT_EQ(move->offset(), (Vec3{0, 2, -10}));
  EXPECT_EQ(cam()->position(), (Vec3{0, 2, -10}));

  // Speed is the gap divided by 1.5, and speed times frame time is the share closed: 3 / 1.5 x 0.1
  // = 0.2, which moves x by 0.6.
  engine.find("Hero")->setPosition({3, 0, 0});
  engine.runFrame(0.1f);  // gap 3: speed 2, factor 0.2
  EXPECT_FLOAT_EQ(move->speed, 2.0f);
  EXPECT_NEAR(cam()->position().x, 0.6f, 1e-5f);

  engine.find("Hero")->setPosition({9.6f, 0, 0});
  engine.runFrame(0.1f);  // gap 9: speed 6, factor 0.6
  EXPECT_NEAR(cam()->position().x, 0.6f + 9.0f * 0.6f, 1e-4f);

  // Near the goal it creeps: the gap left falls off roughly as 1.5 / elapsed seconds.
  for (int i = 0; i < 200; ++i) engine.runFrame(0.1f);
  EXPECT_LT(cam()->position().x, 9.6f);
  // With the closing rate itself proportional to the gap, the gap g shrinks by g x g / 1.5 a
  // second, which gives 1.5 / t; 200 frames of 0.1 s make t = 20 and leave about 0.075.
  EXPECT_NEAR(9.6f - cam()->position().x, 1.5f / 20.0f, 0.01f);
  EXPECT_FLOAT_EQ(cam()->position().y, 2.0f);
  EXPECT_FLOAT_EQ(cam()->position().z, -10.0f);
}

TEST_F(CameraTest, AFarGoalIsReachedInOneFrameNotOvershot) {
  load(followScene(-6, 20));
  engine.runFrame(0.05f);
  // The goal is (8, 16) seen from (0, 2), so the gap is the root of 64 + 196. Uncapped, the factor
  // of about 1.07 would carry the camera past it.
  engine.find("Hero")->setPosition({8, 14, 0});  // gap 16.1: factor 0.1 x 10.7 is capped at 1
  engine.runFrame(0.1f);
  EXPECT_FLOAT_EQ(cam()->position().x, 8.0f);
  EXPECT_FLOAT_EQ(cam()->position().y, 16.0f);
}

TEST_F(CameraTest, BoundsClampTheCameraWithTheFloorForcedToMinusSix) {
  struct Case {
    const char* name;
    float sceneMinY, maxY;
    Vec3 hero;
    Vec2 expected;
  };
  // In the ceiling case the goal height 2 lies above both limits, and ending at -8 rather than -6
  // shows that maxY has the last word.
  const Case cases[] = {
      {"past maxX", -6, 20, {15, 0, 0}, {10, 2}},
      {"past minX", -6, 20, {-5, 0, 0}, {0, 2}},
      {"scene floor 5 is ignored", 5, 20, {5, -20, 0}, {5, -6}},
      {"scene floor -50 is ignored", -50, 20, {5, -20, 0}, {5, -6}},
      {"a ceiling below -6 wins", -6, -8, {5, 0, 0}, {5, -8}},
      {"past maxY", -6, 4, {5, 9, 0}, {5, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(followScene(c.sceneMinY, c.maxY));
    engine.runFrame(0.05f);
    EXPECT_FLOAT_EQ(cam()->getComponent<CameraMovement>()->minY, -6.0f);
    engine.find("Hero")->setPosition(c.hero);
    for (int i = 0; i < 100; ++i) engine.runFrame(0.1f);
    // So tight a tolerance fits only if the step aims at the unbounded goal and the result is
    // clamped afterwards. Creeping toward a clamped goal would still leave about 1.5 / 10 = 0.15
    // after these ten seconds.
    EXPECT_NEAR(cam()->position().x, c.expected.x, 1e-3f);
    EXPECT_NEAR(cam()->position().y, c.expected.y, 1e-3f);
    EXPECT_FLOAT_EQ(cam()->position().z, -10.0f);
  }
}

TEST_F(CameraTest, TheCameraStaysPutOnceTheHeroIsGone) {
  load(followScene(-6, 20));
  engine.runFrame(0.05f);
  engine.find("Hero")->setPosition({4, 1, 0});
  engine.runFrame(0.1f);
  engine.destroy(engine.find("Hero"));
  engine.runFrame(0.1f);  // the hero goes at the end of this frame
  // Taken while the camera is still well short of its goal, so standing still afterwards comes
  // from the missing hero and not from having arrived.
  const Vec3 before = cam()->position();
  for (int i = 0; i < 10; ++i) engine.runFrame(0.1f);
  EXPECT_EQ(cam()->position(), before);
}

TEST_F(CameraTest, FieldViewStaysAtFortyFive) {
  load(followScene(-6, 20));
  engine.runFrame(0.05f);
  auto* move = cam()->getComponent<CameraMovement>();
  EXPECT_FLOAT_EQ(move->fieldView(), 45.0f);
  // The message is sent by method name, and the value 60 must leave the result unchanged.
  cam()->sendMessage("FieldView", Value(60.0f));
  EXPECT_FLOAT_EQ(move->fieldView(), 45.0f);
}

TEST_F(CameraTest, FollowWithoutAHeroIsLogged) {
  load(R"({"objects": [{"name": "Main Camera", "position": [1, 2], "components": [{"type": "CameraMovement"}]}]})");
  engine.runFrame(0.1f);
  EXPECT_EQ(cam()->position(), (Vec3{1, 2, 0}));
  const auto lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no hero"), std::string::npos);
}

// ---- shake ----

const char* kShakeScene = R"({"objects": [{"name": "Main Camera", "components": [{"type": "CameraShake"}]}]})";

TEST_F(CameraTest, ShakeStrengthIsCappedAndReplacedNotAdded) {
  load(kShakeScene);
  auto* shake = cam()->getComponent<CameraShake>();
  shake->ShakeCamera(2);
  EXPECT_FLOAT_EQ(shake->shakeStrange, 0.55f);
  shake->ShakeCamera(0.5f);
  engine.runFrame(0.02f);
  // One frame has brought 0.5 down to 0.482. Adding would give 0.682, capped to 0.55, and keeping
  // the stronger would leave 0.482; only replacing gives 0.2.
  shake->ShakeCamera(0.2f);  // lowers a running stronger shake
  EXPECT_FLOAT_EQ(shake->shakeStrange, 0.2f);
  cam()->sendMessage("ShakeCamera", Value(1.0f));  // the way hits reach it
  EXPECT_FLOAT_EQ(shake->shakeStrange, 0.55f);
}

TEST_F(CameraTest, ShakeJoltsBothWaysAlongTheCameraRightAxisUntilItDiesOut) {
  load(R"({"objects": [{"name": "Main Camera", "rotation": 90, "components": [{"type": "CameraShake"}]}]})");
  auto* shake = cam()->getComponent<CameraShake>();
  shake->ShakeCamera(2);
  // Frames of 0.02 s: a jolt every other frame (timer 0.03), strength down 0.018 a frame.
  float y = 0;
  // Read before the first frame, as the very first jolt must already switch sides.
  int jolts = 0, lastSide = shake->currentSide();
  float lastMoveAt = 0;
  for (int frame = 1; frame <= 60; ++frame) {
    engine.runFrame(0.02f);
    const Vec3 p = cam()->position();
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);  // turned a quarter: right is +y
    if (std::abs(p.y - y) > 1e-6f) {
      ++jolts;
      EXPECT_NE(shake->currentSide(), lastSide);
      // Side 0 pushes along the right axis and the other side against it. The strength is read
      // after the frame, so the jolt has to use the value already reduced in that frame.
      const float expected = shake->currentSide() == 0 ? shake->shakeStrange : -shake->shakeStrange;
      // Each jolt is measured from the previous position, not from a resting point, and the camera
      // stays where it was pushed until the next one.
      EXPECT_NEAR(p.y - y, expected, 1e-5f) << "frame " << frame;
      lastSide = shake->currentSide();
      lastMoveAt = frame * 0.02f;
    }
    y = p.y;
  }
  EXPECT_EQ(jolts, 15);  // frames 1, 3, ... 29; by frame 31 the strength is spent
  EXPECT_GT(lastMoveAt, 0.55f);
  EXPECT_LT(lastMoveAt, 0.62f);
  EXPECT_LE(shake->shakeStrange, 0.0f);
}

TEST_F(CameraTest, ShakeNeedsTimePassing) {
  load(kShakeScene);
  auto* shake = cam()->getComponent<CameraShake>();
  engine.runFrame(0.02f);
  shake->ShakeCamera(0.4f);
  engine.time().timeScale = 0;  // paused: no decay, no jolts
  // At normal speed these ten frames would take 0.18 off the strength and leave 0.22.
  for (int i = 0; i < 10; ++i) engine.runFrame(0.02f);
  EXPECT_FLOAT_EQ(shake->shakeStrange, 0.4f);
  EXPECT_EQ(cam()->position(), (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace rb
