// Spinners, the rocking swing, the trailing bar, the text layer and the colour tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/TextMesh.h"
#include "engine/ui/UIImage.h"
#include "presentation/rotatePingPongZ.h"
#include "presentation/weaponUifiller.h"

namespace rb {
namespace {

// Drives small visual components from inline scenes and compares angles, scales, sorting orders
// and colours with values worked out by hand. The components are named in the JSON by type, and
// the tests step the engine before reading the results. SetUp empties the log, so a test that
// counts lines sees its own alone. The colour conversion is a static function and is checked at
// the end without an engine.
class HelpersTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
  }
  void load(const std::string& json) {
    std::string error;
    ASSERT_TRUE(engine.loadSceneFromJson("Menu", json, &error)) << error;
  }
  // Signed z angle in (-180, 180].
  static float zAngle(const GameObject* o) {
    // An angle of 310.5 comes back as -49.5, so a negative turn can be compared directly.
    const float z = o->eulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
  Engine engine{EngineConfig{"", 12}};
};

TEST_F(HelpersTest, SpinnerTurnsThreeHundredDegreesASecond) {
  load(R"({"objects": [{"name": "loading", "components": [{"type": "rotateZ"}]}]})");
  GameObject* o = engine.find("loading");
  for (int i = 0; i < 5; ++i) engine.runFrame(0.1f);  // 150 degrees
  EXPECT_NEAR(zAngle(o), 150, 1e-2f);
  // Half speed adds 300 x 0.05 = 15 degrees. The total of 165 stays below 180, where zAngle would
  // change sign.
  engine.time().timeScale = 0.5f;
  engine.runFrame(0.1f);
  EXPECT_NEAR(zAngle(o), 165, 1e-2f);
}

TEST_F(HelpersTest, SwingRampsUpAndDownAndTurnsBack) {
  load(R"({"objects": [{"name": "sign", "components": [{"type": "rotatePingPongZ", "maxTime": 1, "speed": 100}]}]})");
  GameObject* o = engine.find("sign");
  auto* swing = o->getComponent<rotatePingPongZ>();
  const float dt = 0.01f;
  // Side 0 for the first second: turning negative, faster as the timer grows (sum of
  // 100 x 0.01 x t over t = 0.01 .. 1 is about -50.5 degrees).
  float previousStep = 0;
  // Stops one frame short of maxTime. The timer sums to 0.01 + ... + 0.99 = 49.5, and 100 x 0.01
  // makes that 49.5 degrees.
  for (int i = 1; i <= 99; ++i) {
    const float before = zAngle(o);
    engine.runFrame(dt);
    const float stepDeg = zAngle(o) - before;
    // Steps are negative and must keep growing in size, so a later one may not exceed the one
    // before it beyond rounding.
    EXPECT_LT(stepDeg, previousStep + 1e-4f);
    previousStep = stepDeg;
  }
  EXPECT_EQ(swing->currentSide(), 0);
  EXPECT_NEAR(zAngle(o), -49.5f, 0.3f);
  // Three frames rather than one leave room for rounding in the summed timer before the side has
  // to change.
  for (int i = 0; i < 3; ++i) engine.runFrame(dt);
  EXPECT_EQ(swing->currentSide(), 1);  // the timer hit maxTime and now runs back
  // This is the negative end of the swing, near -50 degrees, so turning back makes the angle rise
  // from here.
  const float top = zAngle(o);
  for (int i = 0; i < 97; ++i) engine.runFrame(dt);
  EXPECT_GT(zAngle(o), top + 45);  // turning back positive as the timer falls
  for (int i = 0; i < 5; ++i) engine.runFrame(dt);
  EXPECT_EQ(swing->currentSide(), 0);
  EXPECT_GE(swing->rampTimer(), 0.0f);
}

TEST_F(HelpersTest, TrailingBarEasesTowardTheMainBar) {
  load(R"({"objects": [{"name": "hp", "scale": [0.4, 1, 1]},
    {"name": "hpTrail", "components": [{"type": "lerpVector3", "mainHpBar": {"ref": "hp"}}]}]})");
  GameObject* trail = engine.find("hpTrail");
  engine.runFrame(0.1f);  // a third of the way: 1 - 0.3 x 0.6
  EXPECT_NEAR(trail->localScale().x, 0.82f, 1e-5f);
  EXPECT_FLOAT_EQ(trail->localScale().y, 1.0f);
  // With 0.3 of the gap closed per frame, 60 frames leave 0.6 x 0.7^60, far below the tolerance.
  for (int i = 0; i < 60; ++i) engine.runFrame(0.1f);
  EXPECT_NEAR(trail->localScale().x, 0.4f, 1e-4f);
  engine.destroy(engine.find("hp"));
  engine.runFrame(0.1f);
  engine.runFrame(0.1f);  // without its bar it stays as it is
  EXPECT_NEAR(trail->localScale().x, 0.4f, 1e-4f);
}

TEST_F(HelpersTest, TextLayerPutsTextAboveSprites) {
  load(R"({"objects": [
    {"name": "t_default", "components": [{"type": "TextMesh"}, {"type": "OnTextLayer"}]},
    {"name": "t_set", "components": [{"type": "TextMesh"}, {"type": "OnTextLayer", "Order": 40}]},
    {"name": "noText", "components": [{"type": "OnTextLayer"}]}]})");
  engine.runFrame(0.02f);
  EXPECT_EQ(engine.find("t_default")->getComponent<TextMesh>()->sortingOrder, 500);
  EXPECT_EQ(engine.find("t_set")->getComponent<TextMesh>()->sortingOrder, 40);
  // The one line comes from the object without a TextMesh; the other two must log nothing.
  EXPECT_EQ(takeLogLines().size(), 1u);
}

TEST_F(HelpersTest, TilesAreCopiedAsChildrenInRandomOpaqueColours) {
  // The template is black and half transparent, so an opaque copy shows that its colour was
  // replaced and not just carried over.
  load(R"({"objects": [{"name": "tile", "components": [{"type": "UIImage", "color": [0, 0, 0, 0.5]}]},
    {"name": "grid", "components": [{"type": "weaponUifiller", "prefab": {"ref": "tile"}, "numberToCreate": 6}]}]})");
  engine.runFrame(0.02f);
  GameObject* grid = engine.find("grid");
  ASSERT_EQ(grid->childCount(), 6u);
  int distinct = 0;
  // No real colour has negative channels, so the first tile always counts as different. The count
  // compares neighbours, and 6 means no two tiles in a row match.
  Color previous{-1, -1, -1, -1};
  for (size_t i = 0; i < grid->childCount(); ++i) {
    const Color c = grid->child(i)->getComponent<UIImage>()->color;
    EXPECT_EQ(grid->child(i)->name, "tile(Clone)");
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    for (float ch : {c.r, c.g, c.b}) {
      EXPECT_GE(ch, 0.0f);
      EXPECT_LE(ch, 1.0f);
    }
    if (!(c == previous)) ++distinct;
    previous = c;
  }
  EXPECT_EQ(distinct, 6);
}

TEST(HsvColour, KnownHuesComeOutRight) {
  struct Case {
    float h, s, v;
    Color rgb;
  };
  // Hue runs from 0 to 1 and both ends are red; saturation 0 gives a grey of the value's
  // brightness. For 0.25, 0.5, 1 the hue lies half-way from yellow to green: green is 1, blue 1 x
  // (1 - 0.5) = 0.5 and red midway at 0.75.
  const Case cases[] = {
      {0, 1, 1, {1, 0, 0, 1}},        {1.0f / 3, 1, 1, {0, 1, 0, 1}}, {2.0f / 3, 1, 1, {0, 0, 1, 1}},
      {1, 1, 1, {1, 0, 0, 1}},        {0.5f, 0, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
      {1.0f / 6, 1, 1, {1, 1, 0, 1}}, {0.25f, 0.5f, 1, {0.75f, 1, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + " " + std::to_string(c.s) + " " + std::to_string(c.v));
    const Color got = weaponUifiller::fromHsv(c.h, c.s, c.v);
    EXPECT_NEAR(got.r, c.rgb.r, 1e-5f);
    EXPECT_NEAR(got.g, c.rgb.g, 1e-5f);
    EXPECT_NEAR(got.b, c.rgb.b, 1e-5f);
    EXPECT_FLOAT_EQ(got.a, 1.0f);
  }
}

}  // namespace
}  // namespace rb
