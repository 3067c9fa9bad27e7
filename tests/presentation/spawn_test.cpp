// Follow-and-spawn: the copy rides with the followed object and both go 4 s later.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "presentation/InstantiatePrefab.h"

namespace rb {
namespace {

// Sends DoScript to an object that copies a template, then counts 0.1 s frames until object and
// copy disappear. The scene puts the template, the followed body and the effect at different
// places, so a position tells which of them it was taken from. Handles are kept across frames
// because they turn false once their object is destroyed, which is how the removals are seen. The
// last test builds its own engine, since it needs a scene with no template.
class SpawnTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
    loadScene();
  }
  void loadScene() {
    std::string error;
    ASSERT_TRUE(engine.loadSceneFromJson("Fight", R"({"objects": [
      {"name": "sparkles", "position": [50, 50], "rotation": 30},
      {"name": "body", "position": [2, 1]},
      {"name": "effectRevive", "position": [-3, 4], "components": [
        {"type": "InstantiatePrefab", "prefabs": {"ref": "sparkles"}}]}]})", &error)) << error;
    engine.runFrame(0.1f);
    effect = engine.find("effectRevive");
  }
  // The copy is looked up as a child of the effect, so finding it also proves where it was
  // attached.
  GameObject* copy() const { return effect ? effect->findChild("sparkles(Clone)") : nullptr; }
  Engine engine{EngineConfig{"", 8}};
  Handle<GameObject> effect;
};

TEST_F(SpawnTest, TheCopyFollowsTheObjectAndBothGoFourSecondsLater) {
  GameObject* body = engine.find("body");
  EXPECT_EQ(effect->sendMessage("DoScript", Value(body)), 1);
  Handle<GameObject> spawned = copy();
  ASSERT_TRUE(spawned);
  EXPECT_EQ(spawned->position(), (Vec3{-3, 4, 0}));  // made where the effect stood
  EXPECT_NEAR(spawned->eulerAngles().z, 30, 1e-3f);  // with the template's own turn
  // 39 frames make 3.9 s, the last moment both must still exist. The body moves before the frame
  // runs, so the effect has to catch up within that same frame.
  for (int i = 1; i <= 39; ++i) {
    body->setPosition({2.0f + i, 1, 0});  // the revived fighter runs off
    engine.runFrame(0.1f);
    ASSERT_TRUE(effect) << "frame " << i;
    EXPECT_EQ(effect->position(), body->position());
    EXPECT_EQ(spawned->position(), body->position());
  }
  engine.runFrame(0.1f);  // 4 s of scaled time
  EXPECT_FALSE(effect);
  EXPECT_FALSE(spawned);
  EXPECT_TRUE(engine.find("sparkles"));  // the template stays
}

TEST_F(SpawnTest, ItStillGoesOnTimeWhenTheFollowedObjectIsGoneOrNeverGiven) {
  for (bool withBody : {true, false}) {
    SCOPED_TRACE(withBody ? "followed object destroyed" : "no argument");
    loadScene();
    if (withBody) {
      effect->sendMessage("DoScript", Value(engine.find("body")));
      engine.destroy(engine.find("body"));
    } else {
      effect->sendMessage("DoScript");  // how the revive offer is opened
    }
    Handle<GameObject> spawned = copy();
    ASSERT_TRUE(spawned);
    engine.runFrame(0.1f);
    // Taken after one frame, so the check below covers the frames that follow: 1 + 38 = 39 frames
    // with the effect alive and unmoved, then the 40th removes it.
    const Vec3 stay = effect->position();
    for (int i = 0; i < 38; ++i) engine.runFrame(0.1f);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->position(), stay);
    engine.runFrame(0.1f);
    EXPECT_FALSE(effect);
    EXPECT_FALSE(spawned);
  }
}

TEST_F(SpawnTest, ScaledTimeHoldsTheRemovalWhilePaused) {
  effect->sendMessage("DoScript");
  engine.time().timeScale = 0;
  // 60 frames of 0.1 s are 6 s of unscaled time, well past the 4 s limit, so a removal on real
  // time would show here.
  for (int i = 0; i < 60; ++i) engine.runFrame(0.1f);
  EXPECT_TRUE(effect);
  engine.time().timeScale = 1;
  for (int i = 0; i < 40; ++i) engine.runFrame(0.1f);
  EXPECT_FALSE(effect);
}

TEST(SpawnAlone, WithoutATemplateItLogsAndStillGoes) {
  setLogEcho(false);
  takeLogLines();
  Engine engine{EngineConfig{"", 8}};
  std::string error;
  ASSERT_TRUE(engine.loadSceneFromJson("Fight", R"({"objects": [
    {"name": "reviveHero", "components": [{"type": "InstantiatePrefab"}]}]})", &error)) << error;
  Handle<GameObject> offer = engine.find("reviveHero");
  offer->sendMessage("DoScript");
  EXPECT_EQ(offer->childCount(), 0u);
  // The missing template must not stop the countdown: 40 frames of 0.1 s reach the same 4 s.
  for (int i = 0; i < 40; ++i) engine.runFrame(0.1f);
  EXPECT_FALSE(offer);
  const auto lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no template"), std::string::npos);
}

}  // namespace
}  // namespace rb
