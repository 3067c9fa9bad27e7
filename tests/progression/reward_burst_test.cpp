// The reward celebration: it pops past the size its copy was given, settles, fades and goes.
#include <gtest/gtest.h>

#include "progression/RewardBurst.h"
#include "progression/fixtures/ProgressionScene.h"

namespace rb::test {
namespace {

class Burst : public ProgressionTest {};

TEST_F(Burst, PopsSettlesFadesAndRemovesItself) {
  load({{{"name", "Spark"},
         {"scale", 2.5},
         {"components",
          {{{"type", "SpriteRenderer"}, {"sprite", "box"}, {"color", {1, 0.8, 0.2, 0.5}}},
           {{"type", "RewardBurst"}, {"lifetime", 1.0}, {"popTime", 0.25}, {"startScale", 0.3}, {"popScale", 1.2}}}}}});
  struct Step {
    float at;  // seconds since the first frame
    float scale;
    bool fading;
  };
  // 1/64 s frames land exactly on these times.
  const Step steps[] = {{0.125f, 2.5f * 0.75f, false}, {0.25f, 2.5f * 1.2f, false}, {0.5f, 2.5f, false},
                        {0.75f, 2.5f, true}};
  frames(1, 0);
  float clock = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    while (clock + 1e-4f < s.at) {
      frames(1, 1.0f / 64);
      clock += 1.0f / 64;
    }
    ASSERT_NE(find("Spark"), nullptr);
    EXPECT_NEAR(find("Spark")->localScale().x, s.scale, 1e-3f);
    const float alpha = on<SpriteRenderer>("Spark")->color.a;
    if (s.fading) EXPECT_NEAR(alpha, 0.5f * 0.625f, 1e-3f) << "fading from its own 0.5";
    else EXPECT_FLOAT_EQ(alpha, 0.5f);
  }
  frames(17, 1.0f / 64);
  EXPECT_EQ(find("Spark"), nullptr) << "gone once its lifetime is over";
}

}  // namespace
}  // namespace rb::test
