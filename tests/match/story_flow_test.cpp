// The story level's course: the second opponent brought in at the far spawn point once the
// first has fallen (and never a third), trigger chains fired only by fighters' parts, and the
// level caption that shows in story levels and goes elsewhere.
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/graphics/TextMesh.h"
#include "engine/physics/BoxCollider2D.h"
#include "fight/Stats.h"
#include "fight/fixtures/FightScene.h"
#include "match/MainConfig.h"
#include "match/StorySpawnEnemy.h"
#include "match/levelTextNum.h"
#include "match/triggerAction.h"

namespace rb::test {
namespace {

// Builds small story scenes, steps the engine a few frames at a time and checks which objects can
// then be found. loadLevel sets up the full fight: a player, three opponents, two spawn points, a
// StorySpawnEnemy with references to them, and a MainConfig in story mode. The trigger and caption
// tests load smaller scenes of their own. The checks use find as a probe for activity, because a
// switched-off object comes back as null, while named and findChild are used where an inactive
// object matters.
class StoryFlow : public FightSceneTest {
protected:
  // The player at heroX and three opponents; spawn points at x -20 and 20.
  void loadLevel(float heroX) {
    std::vector<json> objects;
    FighterSpec hero;
    hero.at = {heroX, 0};
    objects.push_back(fighter(hero));
    for (int i = 1; i <= 3; ++i) {
      FighterSpec s;
      s.root = "E" + std::to_string(i);
      // The opponents wait at y 35, 40 and 45 with x 0. Neither spawn point has that x, so a later
      // x of -20 or 20 can only come from being moved there.
      s.at = {0, 30.0f + 5 * i};
      s.bot = true;
      objects.push_back(fighter(s));
    }
    objects.push_back({{"name", "spawn1"}, {"position", {-20, 0}}});
    objects.push_back({{"name", "spawn2"}, {"position", {20, 0}}});
    // The list refers to the fighters' _BodyMain parts, yet the test below looks for the roots
    // too: switching on and moving must act on the whole fighter.
    objects.push_back({{"name", "_Spawner"},
                       {"components",
                        {{{"type", "StorySpawnEnemy"},
                          {"Enemys", {{{"ref", "E1/_BodyMain"}}, {{"ref", "E2/_BodyMain"}}, {{"ref", "E3/_BodyMain"}}}},
                          {"spawn1", {{"ref", "spawn1"}}},
                          {"spawn2", {{"ref", "spawn2"}}}}}}});
    // deathForWin is 2 to match the two opponents who take part, although three are listed.
    objects.push_back(mainConfig({"HERO/_BodyMain", "E1/_BodyMain", "E2/_BodyMain", "E3/_BodyMain"},
                                 {{"StoryMode", true}, {"deathForWin", 2}}));
    load(objects);
  }
};

TEST_F(StoryFlow, TheSecondOpponentComesAtTheFarSpawnAfterTheFirstFallsAndNoThird) {
  struct Case {
    const char* what;
    float heroX;
    float expectedX;
  };
  // At 15 the player is 5 from spawn2 and 35 from spawn1, so the opponent comes at -20. At -12 the
  // distances are 8 to spawn1 and 32 to spawn2, giving 20. At 0 both are 20 away and the tie goes
  // to spawn2.
  const Case cases[] = {{"player near spawn2", 15, -20}, {"player near spawn1", -12, 20}, {"equally far", 0, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadLevel(c.heroX);
    EXPECT_NE(find("E1"), nullptr);
    EXPECT_EQ(find("E2"), nullptr) << "switched off on creation";
    EXPECT_EQ(find("E3"), nullptr);
    // Without a death the count must stay at 0, however many frames pass.
    frames(5);
    EXPECT_EQ(on<StorySpawnEnemy>("_Spawner")->numEnemy, 0);
    on<Stats>("E1")->DoDamage(1000, 0);
    frames(2);
    ASSERT_NE(find("E2"), nullptr);
    EXPECT_FLOAT_EQ(find("E2")->position().x, c.expectedX);
    EXPECT_FLOAT_EQ(find("E2/_BodyMain")->position().x, c.expectedX) << "the whole fighter moved";
    // The second death must not advance numEnemy again: it went from 0 to 1 when E2 came in and
    // stays there.
    on<Stats>("E2")->DoDamage(1000, 0);
    frames(5);
    EXPECT_EQ(on<StorySpawnEnemy>("_Spawner")->numEnemy, 1);
    EXPECT_EQ(find("E3"), nullptr) << "only the first two entries take part";
  }
}

TEST_F(StoryFlow, TriggerZonesFireOnlyForFightersPartsAndSwitchOnTheirNextLink) {
  // Copies the given fields into the triggerAction entry, so two zones differ just in their links
  // and flags and share the same 2 by 2 trigger collider.
  auto zone = [](const char* name, const json& fields) {
    json c = {{"type", "triggerAction"}};
    for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
    return json{{"name", name}, {"components", {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {2, 2}}}, c}}};
  };
  // The chain runs Zone1, Zone2, Hint. Zone2 is the link with falseActive, which keeps it off
  // until Zone1 fires, and it has no position of its own, so an x of 7 later must come from Rider.
  load({zone("Zone1", {{"nextObject", {{"ref", "Zone2"}}}}),
        zone("Zone2", {{"falseActive", true}, {"nextObject", {{"ref", "Hint"}}}, {"positionObject", {{"ref", "Rider"}}}}),
        {{"name", "Hint"}, {"active", false}},
        {{"name", "Rider"}, {"position", {7, 3}}},
        {{"name", "Part"}, {"tag", "Hero"}, {"components", {{{"type", "BoxCollider2D"}}}}},
        {{"name", "Blade"}, {"tag", "Weapon"}, {"components", {{{"type", "BoxCollider2D"}}}}}});
  EXPECT_EQ(find("Zone2"), nullptr) << "a later link starts switched off";
  // Both objects carry the same default collider and differ by tag, Hero against Weapon. The
  // handler is called directly below, so no overlap or physics step is needed.
  Collider2D* part = on<BoxCollider2D>("Part");
  Collider2D* blade = on<BoxCollider2D>("Blade");
  GameObject* zone1 = find("Zone1");
  zone1->getComponent<triggerAction>()->onTriggerEnter(blade);
  frames(1);
  EXPECT_EQ(find("Zone1"), zone1) << "a weapon passes unnoticed";
  zone1->getComponent<triggerAction>()->onTriggerEnter(part);
  EXPECT_EQ(find("Zone1"), nullptr) << "switched off at once";
  // Looked up before another frame runs: the next link has to be on as soon as the handler
  // returns.
  GameObject* zone2 = find("Zone2");
  ASSERT_NE(zone2, nullptr);
  frames(1);
  EXPECT_TRUE(named("Zone1").empty()) << "and removed at the end of the frame";
  EXPECT_FLOAT_EQ(zone2->position().x, 7) << "follows its positionObject";
  zone2->getComponent<triggerAction>()->onTriggerEnter(part);
  EXPECT_NE(find("Hint"), nullptr);
}

TEST_F(StoryFlow, TheLevelCaptionShowsInStoryLevelsOnTheCameraAndGoesElsewhere) {
  for (bool story : {true, false}) {
    SCOPED_TRACE(story ? "story" : "survival");
    store_.setString("StoryLevel", "7");
    // The texts start empty, so "LEVEL 7" can only have been written by levelTextNum.
    auto text = [](const char* n) { return json{{"name", n}, {"components", {{{"type", "TextMesh"}, {"text", ""}}}}}; };
    // The caption starts at (40, 40), away from the origin, so a local position of zero under the
    // camera proves it was moved and not just given a new parent.
    load({{{"name", "LevelText"},
           {"position", {40, 40}},
           {"components",
            {{{"type", "levelTextNum"}, {"texts", {{"ref", "LevelText/A"}}}, {"texts1", {{"ref", "LevelText/B"}}},
              {"texts2", {{"ref", "LevelText/C"}}}}}},
           {"children", {text("A"), text("B"), text("C")}}},
          mainConfig({}, {{"StoryMode", story}, {"survival", !story}, {"deathForWin", 1}})});
    frames(1);
    GameObject* caption = find("LevelText");
    if (!story) {
      EXPECT_EQ(caption, nullptr);
      continue;
    }
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->parent(), Camera::main()->gameObject());
    EXPECT_EQ(caption->localPosition(), (Vec3{0, 0, 0}));
    // The path starts at the camera because the caption has become its child.
    for (const char* t : {"LevelText/A", "LevelText/B", "LevelText/C"})
      EXPECT_EQ(find(std::string("Main Camera/") + t)->getComponent<TextMesh>()->text, "LEVEL 7") << t;
    // A declared result puts the caption out: it would show between the panel's title and frame.
    MainConfig* mc = find("_MainConfig")->getComponent<MainConfig>();
    ASSERT_FALSE(mc->gameEnd);
    frames(1);
    EXPECT_TRUE(caption->findChild("A")->activeInHierarchy()) << "stays while the fight goes on";
    mc->gameEnd = true;
    frames(1);
    // Searched from the caption itself, since findChild still returns a child that is switched
    // off.
    for (const char* t : {"A", "B", "C"})
      EXPECT_FALSE(caption->findChild(t)->activeInHierarchy()) << t << " still shows over the result";
  }
}

}  // namespace
}  // namespace rb::test
