// Floating numbers: grow to 110 %, settle at 100 %, fade and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/TextMesh.h"
#include "fight/dmgTextEffect.h"

namespace rb {
namespace {

class FloatingTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
  }
  // The template as creators find it: its effect disabled.
  void load(float scale) {
    // A single number scales all three axes alike. It varies between tests because the effect
    // works relative to the scale it finds at its start.
    const std::string json = R"({"objects": [{"name": "dmgText", "scale": )" + std::to_string(scale) +
                             R"(, "components": [{"type": "TextMesh", "text": "-", "color": [1, 1, 1, 1]},
                                 {"type": "dmgTextEffect", "enabled": false}]}]})";
    std::string error;
    ASSERT_TRUE(engine.loadSceneFromJson("Fight", json, &error)) << error;
  }
  // What a hit does: copy the template and enable the copy's effect.
  GameObject* popCopy() {
    GameObject* copy = engine.instantiate(engine.find("dmgText"), Vec3{2, 3, 0}, Quat());
    copy->getComponent<dmgTextEffect>()->setEnabled(true);
    return copy;
  }
  Engine engine{EngineConfig{"", 5}};
};

TEST_F(FloatingTextTest, GrowsToOneTenthMoreSettlesFadesAndGoes) {
  // The second scale shows which times depend on size: growth takes 0.2 s from scale 1 and 0.4 s
  // from scale 2, while the fade takes 0.9 s for both.
  for (float startScale : {1.0f, 2.0f}) {
    SCOPED_TRACE(startScale);
    load(startScale);
    Handle<GameObject> copy = popCopy();
    const float dt = 0.01f;
    float peak = 0, first = 0, settled = 0, lastAlpha = 1;
    double grownAt = -1, settledAt = -1, goneAt = -1;
    // 300 frames are 3 s, well beyond the longest run of about 1.43 s (0.4 + 0.13 + 0.9), so a
    // text that never goes fails instead of hanging the test.
    for (int frame = 1; frame <= 300 && goneAt < 0; ++frame) {
      engine.runFrame(dt);
      const double t = frame * dt;
      // The handle turns empty once the copy is destroyed, so it must be tested before anything is
      // read from the copy.
      if (!copy) {
        goneAt = t;
        break;
      }
      const Vec3 s = copy->localScale();
      EXPECT_FLOAT_EQ(s.y, s.x);
      EXPECT_FLOAT_EQ(s.z, s.x);
      if (frame == 1) first = s.x;
      peak = std::max(peak, s.x);
      auto* effect = copy->getComponent<dmgTextEffect>();
      // Phase 1 is the shrinking, so its first sighting marks the end of the growth.
      if (effect->phase() == 1 && grownAt < 0) grownAt = t;
      const float alpha = copy->getComponent<TextMesh>()->color.a;
      // Alpha first drops below 1 when the fade begins, which makes this the frame to read the
      // settled scale from.
      if (alpha < 1 && settledAt < 0) {
        settledAt = t;
        settled = s.x;
      }
      EXPECT_LE(alpha, lastAlpha);
      lastAlpha = alpha;
    }
    // Started at 80 %: the first frame already added 1.5 x 0.01.
    EXPECT_NEAR(first, startScale * 0.8f + 0.015f, 1e-5f);
    EXPECT_FLOAT_EQ(peak, startScale * 1.1f);
    // Shrinking by 0.1 in steps of 0.015 takes 6.67 steps, so an exact match means that the last
    // step is cut short at the starting scale.
    EXPECT_FLOAT_EQ(settled, startScale);
    // Growing 0.3 x start at 1.5 a second, shrinking 0.1 x start, fading 0.9 s.
    EXPECT_NEAR(grownAt, 0.2 * startScale, 0.015);
    EXPECT_NEAR(settledAt - grownAt, startScale * 0.1 / 1.5, 0.015);
    EXPECT_NEAR(goneAt - settledAt, 0.9, 0.015);
    EXPECT_LT(lastAlpha, 0.11f);  // the last frame it was seen, just above 0.1
  }
}

TEST_F(FloatingTextTest, TheTemplateNeverAnimatesAndCopiesReadBoldWithAnOutline) {
  load(1);
  GameObject* copy = popCopy();
  engine.runFrame(0.01f);
  // The copy carries a name of its own, so this lookup still returns the template.
  GameObject* tmpl = engine.find("dmgText");
  EXPECT_EQ(tmpl->localScale(), (Vec3{1, 1, 1}));
  EXPECT_FALSE(tmpl->getComponent<dmgTextEffect>()->enabled());
  EXPECT_FALSE(tmpl->getComponent<TextMesh>()->bold);
  auto* text = copy->getComponent<TextMesh>();
  EXPECT_TRUE(text->bold);
  EXPECT_GT(text->outlineWidth, 0.0f);
  // The three channels together stay under 0.5, which means a dark outline.
  EXPECT_LT(text->outlineColor.r + text->outlineColor.g + text->outlineColor.b, 0.5f);
  EXPECT_EQ(copy->position(), (Vec3{2, 3, 0}));  // it does not drift
}

TEST_F(FloatingTextTest, ATextWithoutTextMeshStillGoes) {
  std::string error;
  ASSERT_TRUE(engine.loadSceneFromJson("Fight", R"({"objects": [{"name": "n", "components": [
    {"type": "dmgTextEffect"}]}]})", &error)) << error;
  Handle<GameObject> n = engine.find("n");
  // The limit is 2 s; the loop ends early as soon as the object is gone, and the check below tells
  // the two outcomes apart.
  for (int i = 0; i < 200 && n; ++i) engine.runFrame(0.01f);
  EXPECT_FALSE(n);
  const auto lines = takeLogLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("no TextMesh") != std::string::npos; }));
}

}  // namespace
}  // namespace rb
