// The one Analytics: kept across loads, later copies remove their objects, inst follows it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/analytics/Analytics.h"

namespace rb {
namespace {

// answerTries is set to 2 so the test can see that the instance is the one built from this scene.
const char* kFirst = R"({"objects": [
  {"name": "_Analytics", "components": [{"type": "Analytics", "answerTries": 2}]},
  {"name": "Splash"}
]})";
// The copy has a different object name, so whichever object survives can be told by name.
const char* kMenu = R"({"objects": [
  {"name": "_Analytics2", "components": [{"type": "Analytics"}]},
  {"name": "Menu"}
]})";
const char* kFight = R"({"objects": [{"name": "_MainConfig"}]})";

class AnalyticsSingletonTest : public ::testing::Test {
protected:
  void SetUp() override { setLogEcho(false); }
  void load(const std::string& name, const char* json) {
    std::string error;
    ASSERT_TRUE(engine_.loadSceneFromJson(name, json, &error)) << error;
  }
  Engine engine_{EngineConfig{"", 1}};
};

// Loads three scenes in a row: one that creates the instance, one with a second copy, and one with
// none. The same pointer must come back each time.
TEST_F(AnalyticsSingletonTest, FirstIsKeptAcrossLoadsAndLaterCopiesRemoveTheirObjects) {
  load("firstScene", kFirst);
  Analytics* first = Analytics::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name, "_Analytics");
  EXPECT_EQ(first->answerTries, 2);
  // Living in the persistent scene is what carries the object through later loads.
  EXPECT_EQ(first->gameObject()->scene(), &engine_.persistentScene());

  load("MainMenu", kMenu);
  GameObject* second = engine_.find("_Analytics2");
  ASSERT_NE(second, nullptr) << "removal waits for the end of the frame";
  const Handle<GameObject> secondHandle = second;
  EXPECT_EQ(Analytics::instance(), first);
  engine_.runFrame(0.02f);
  EXPECT_FALSE(secondHandle) << "the copy in the later scene removed its object";
  EXPECT_NE(engine_.find("Menu"), nullptr) << "the rest of that scene stays";
  EXPECT_EQ(Analytics::instance(), first);
  EXPECT_EQ(engine_.find("_Analytics"), first->gameObject());

  load("3", kFight);
  engine_.runFrame(0.02f);
  EXPECT_EQ(Analytics::instance(), first);
  // Splash came from the same scene as the instance but was not kept, so the load really did clear
  // that scene.
  EXPECT_EQ(engine_.find("Splash"), nullptr);
}

TEST_F(AnalyticsSingletonTest, InstReadsEmptyOnceItsObjectIsDestroyed) {
  load("firstScene", kFirst);
  Analytics* first = Analytics::instance();
  ASSERT_NE(first, nullptr);
  // Destruction takes effect at the end of the frame, so the instance must still be readable right
  // after this call.
  engine_.destroy(first->gameObject());
  EXPECT_EQ(Analytics::instance(), first) << "still there until the end of the frame";
  engine_.runFrame(0.02f);
  EXPECT_EQ(Analytics::instance(), nullptr);
  // wasSet stays true after the object is gone, which tells a destroyed instance from one that
  // never existed.
  EXPECT_TRUE(Analytics::inst.wasSet());

  // With the old one gone, the next one created becomes the instance and is kept.
  load("MainMenu", kMenu);
  engine_.runFrame(0.02f);
  Analytics* next = Analytics::instance();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->gameObject()->name, "_Analytics2");
  load("3", kFight);
  engine_.runFrame(0.02f);
  EXPECT_EQ(Analytics::instance(), next);
}

}  // namespace
}  // namespace rb
