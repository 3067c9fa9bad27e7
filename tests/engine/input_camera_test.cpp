// World and screen points through the main camera, on the two screen shapes the game meets.
#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"

namespace rb {
namespace {

struct CameraCase {
  std::string name;
  int width, height;
  Vec2 cameraAt;
};

// EngineTest is already a complete test fixture, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class CameraMapping : public test::EngineTest, public ::testing::WithParamInterface<CameraCase> {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::setSize(GetParam().width, GetParam().height);
    const Vec2 c = GetParam().cameraAt;
    // The camera's position is written into the scene text. std::to_string keeps six decimals,
    // enough to carry -12.5 and 3.25 exactly.
    load(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [)" + std::to_string(c.x) + ", " +
         std::to_string(c.y) + R"(, -10], "components": [{"type": "Camera", "orthographicSize": 6}]}]})");
  }
  // The screen size is static and outlives the fixture, so it is put back for tests that run later
  // in the same process.
  void TearDown() override { Screen::setSize(1280, 720); }
};

// The tolerance is in the units of the points compared: pixels for screen points, world units for
// world points.
void expectNear(Vec2 got, Vec2 want, float tolerance = 2e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
}

// With a half height of 6 on 1920x1080 a unit is 1080 / 12 = 90 pixels and halfW is 6 * 1920 /
// 1080 = 10.667. Screen y runs down while world y runs up, so the corner at +6 lands on y = 0.
TEST_P(CameraMapping, CentreCornersAndRoundTrip) {
  const Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  const Vec2 c = GetParam().cameraAt;
  const float halfW = 6 * w / h;  // the view is 12 units tall; its width follows the screen
  expectNear(cam->worldToScreen(Vec3(c)), {w / 2, h / 2});
  expectNear(cam->worldToScreen(Vec3(c + Vec2{-halfW, 6})), {0, 0});
  expectNear(cam->worldToScreen(Vec3(c + Vec2{halfW, 6})), {w, 0});
  expectNear(cam->worldToScreen(Vec3(c + Vec2{-halfW, -6})), {0, h});
  expectNear(cam->worldToScreen(Vec3(c + Vec2{halfW, -6})), {w, h});
  expectNear(cam->screenToWorld({0, h}).xy(), c + Vec2{-halfW, -6});
  expectNear(cam->screenToWorld({w / 2, h / 2}).xy(), c);
  // z does not move a point on the screen.
  expectNear(cam->worldToScreen(Vec3(c.x + 1, c.y + 1, 4)), {w / 2 + h / 12, h / 2 - h / 12});
  // The points include fractions and both extreme corners, so a mapping that rounded to whole
  // pixels would fail at (13.5, 977.25).
  for (const Vec2 s : {Vec2(0, 0), Vec2(w, h), Vec2(13.5f, 977.25f), Vec2(w * 0.75f, 1)})
    expectNear(cam->worldToScreen(cam->screenToWorld(s)), s);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraMapping,
                         ::testing::Values(CameraCase{"Hd1920x1080", 1920, 1080, {0, 0}},
                                           CameraCase{"Wide2340x1080", 2340, 1080, {0, 0}},
                                           CameraCase{"Wide2340x1080Moved", 2340, 1080, {-12.5f, 3.25f}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace rb
