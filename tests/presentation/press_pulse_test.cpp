// The press animation and the breathing pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "presentation/ButtonClickEffect.h"
#include "presentation/ButtonZfix.h"

namespace rb {
namespace {

// Steps an engine in 0.01 s frames and reads the button's local scale after them to check two size
// animations. The tests build their scenes from inline JSON through load() and look the button up
// afterwards. The press effect is attached by the test itself, while the pulse comes with the
// scene. Expected sizes and durations follow from the start scale and the rate.
class PressPulseTest : public ::testing::Test {
protected:
  void SetUp() override { setLogEcho(false); }
  void load(const std::string& json) {
    std::string error;
    ASSERT_TRUE(engine.loadSceneFromJson("Menu", json, &error)) << error;
  }
  Engine engine{EngineConfig{"", 4}};
};

TEST_F(PressPulseTest, PressDipsGrowsSettlesAndRemovesItself) {
  load(R"({"objects": [{"name": "b_play", "tag": "Button", "scale": [1.5, 1, 1]}]})");
  GameObject* button = engine.find("b_play");
  engine.runFrame(0.01f);
  button->addComponent<ButtonClickEffect>();  // what a tap does
  float peak = 0, first = 0;
  int frames = 0;
  // The effect removes itself when done, which ends the loop; the cap of 100 frames, 1 s, keeps a
  // press that never finishes from hanging the test.
  while (button->getComponent<ButtonClickEffect>() && frames < 100) {
    engine.runFrame(0.01f);
    ++frames;
    const Vec3 s = button->localScale();
    EXPECT_FLOAT_EQ(s.y, s.x);  // every axis follows the horizontal one
    EXPECT_FLOAT_EQ(s.z, s.x);
    if (frames == 1) first = s.x;
    peak = std::max(peak, s.x);
  }
  // The first frame holds the dip plus one step of growth: 1.5 x 0.8 = 1.2, and 1.5 a second x
  // 0.01 s makes 1.215.
  EXPECT_NEAR(first, 1.5f * 0.8f + 0.015f, 1e-5f);
  EXPECT_FLOAT_EQ(peak, 1.5f * 1.1f);
  EXPECT_EQ(button->localScale(), (Vec3{1.5f, 1.5f, 1.5f}));
  // 0.45 up at 1.5 a second, then 0.15 down: about 0.4 s.
  EXPECT_NEAR(frames * 0.01f, 0.4f, 0.03f);
  engine.runFrame(0.01f);
  EXPECT_EQ(button->localScale(), (Vec3{1.5f, 1.5f, 1.5f}));
}

TEST_F(PressPulseTest, PressUsesScaledTime) {
  load(R"({"objects": [{"name": "b_resume"}]})");
  GameObject* button = engine.find("b_resume");
  button->addComponent<ButtonClickEffect>();
  // Stopped time adds no growth, so the button must stay at the dip, 1 x 0.8, with the effect
  // still attached.
  engine.time().timeScale = 0;
  for (int i = 0; i < 5; ++i) engine.runFrame(0.01f);
  EXPECT_FLOAT_EQ(button->localScale().x, 0.8f);
  EXPECT_NE(button->getComponent<ButtonClickEffect>(), nullptr);
}

struct PulseCase {
  const char* name;
  const char* fields;
  float startScale, low, high, rate;
};

TEST_F(PressPulseTest, PulseSwingsBetweenItsSizeAndThePeakAtItsSpeed) {
  const PulseCase cases[] = {
      {"left at 0: 0.3 a second up to 120 %", R"("scale": 0, "speed": 0)", 1, 1, 1.2f, 0.3f},
      {"set", R"("scale": 1.5, "speed": 0.6)", 2, 2, 3, 0.6f},
  };
  for (const PulseCase& c : cases) {
    SCOPED_TRACE(c.name);
    load(std::string(R"({"objects": [{"name": "b_get", "scale": [)") + std::to_string(c.startScale) + ", " +
         std::to_string(c.startScale) + R"(, 1], "components": [{"type": "ButtonZfix", )" + c.fields + "}]}]}");
    GameObject* b = engine.find("b_get");
    const float dt = 0.01f;
    float low = 100, high = 0;
    int turns = 0;
    float last = c.startScale, lastDelta = 0;
    for (int i = 0; i < 800; ++i) {
      engine.runFrame(dt);
      const Vec3 s = b->localScale();
      EXPECT_FLOAT_EQ(s.y, s.x);
      EXPECT_FLOAT_EQ(s.z, 1.0f);
      const float delta = s.x - last;
      EXPECT_NEAR(std::abs(delta), c.rate * dt, 1e-4f);
      // The first step has no direction before it, so a lastDelta of 0 is not counted as a turn.
      if (lastDelta != 0 && (delta > 0) != (lastDelta > 0)) ++turns;
      low = std::min(low, s.x);
      high = std::max(high, s.x);
      last = s.x;
      lastDelta = delta;
    }
    // It turns one step past each end.
    EXPECT_NEAR(low, c.low, c.rate * dt + 1e-4f);
    EXPECT_NEAR(high, c.high, c.rate * dt + 1e-4f);
    // 800 frames are 8 s. The first case covers 0.2 at 0.3 a second, 0.667 s a leg, so about 12
    // turns; the second covers 1 at 0.6, so about 4.8.
    const float halfCycle = (c.high - c.low) / c.rate;
    EXPECT_NEAR(turns, 8.0f / halfCycle, 1.5f);
  }
}

}  // namespace
}  // namespace rb
