// Every fight scene the menu can load: it loads without an error, holds one match controller
// with its mode's flag, lists the player's body first and only computer fighters after it,
// and starts with the player clear of the on-screen controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "fight/BOT.h"
#include "match/MainConfig.h"
#include "match/SetBotParams.h"
#include "match/SetBotStoryMode.h"
#include "profile/catalogue_fixture.h"

namespace rb::test {
namespace {

struct SceneCase {
  std::string name;
  const char* mode;  // the flag that must be the only one set
  int opponents;     // listed in players after the player (survival: brought in later)
};

std::vector<SceneCase> fightScenes() {
  std::vector<SceneCase> out;
  for (int n = 1; n <= 22; ++n) {
    const bool second = n == 4 || n == 8 || n == 12 || n == 14 || n == 16 || n == 20 || n == 22;
    out.push_back({std::to_string(n), "StoryMode", second ? 2 : 1});
  }
  for (int n = 1; n <= 5; ++n) {
    const std::string d = std::to_string(n);
    out.push_back({d + "Survival", "survival", 0});
    out.push_back({d + "multiplayer1v1", "multiplayerMode", 1});
    out.push_back({d + "multiplayer5", "multiplayerMode", 4});
    out.push_back({d + "multiplayer5nw", "multiplayerMode", 4});
  }
  return out;
}

// Lines a healthy fight may log at its start: a fresh profile has no equipped weapon, and in
// the unarmed modes nobody finds a weapon to pick up.
bool expectedLine(const std::string& line, const std::string& scene) {
  if (line.find("weaponRespawn: the player starts unarmed") != std::string::npos) return true;
  return scene.find("nw") != std::string::npos && line.find("no weapon tagged") != std::string::npos;
}

class FightScenes : public CatalogueTest {};

TEST_F(FightScenes, EveryFightSceneLoadsWithItsModeItsPlayersAndThePlayerInTheClear) {
  const std::vector<SceneCase> scenes = fightScenes();
  ASSERT_EQ(scenes.size(), 42u);
  for (const SceneCase& c : scenes) {
    SCOPED_TRACE(c.name);
    store_.setString("StoryLevel", c.name.size() <= 2 ? c.name : "1");
    std::string error;
    ASSERT_TRUE(engine_.loadSceneNow(c.name, &error)) << error;
    frames(3);
    for (const std::string& line : logged()) EXPECT_TRUE(expectedLine(line, c.name)) << line;

    std::vector<GameObject*> configs;
    engine_.forEachLiveObject([&](GameObject* o) {
      if (o->name == "_MainConfig") configs.push_back(o);
    });
    ASSERT_EQ(configs.size(), 1u);
    const MainConfig* mc = configs[0]->getComponent<MainConfig>();
    ASSERT_NE(mc, nullptr);
    const std::string mode = c.mode;
    EXPECT_EQ(mc->StoryMode, mode == "StoryMode");
    EXPECT_EQ(mc->survival, mode == "survival");
    EXPECT_EQ(mc->multiplayerMode, mode == "multiplayerMode");
    ASSERT_EQ(mc->players.size(), static_cast<size_t>(c.opponents + 1));
    GameObject* hero = engine_.find("/HERO/_BodyMain");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(mc->players[0].get(), hero);
    EXPECT_EQ(hero->getComponent<BOT>(), nullptr);
    for (size_t i = 1; i < mc->players.size(); ++i) {
      ASSERT_NE(mc->players[i].get(), nullptr) << i;
      EXPECT_NE(mc->players[i]->getComponent<BOT>(), nullptr) << mc->players[i]->path();
    }
    if (mode == "survival") {
      EXPECT_GT(mc->deathForWin, 1000) << "a survival run never ends in victory";
      EXPECT_NE(engine_.find("SurvivalBot(Clone)/_BodyMain"), nullptr) << "the first opponent is in";
    }
    if (mode == "multiplayerMode") {
      for (size_t i = 1; i < mc->players.size(); ++i) {
        const SetBotParams* p = mc->players[i]->getComponent<SetBotParams>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->mode5, c.opponents == 4);
        EXPECT_EQ(p->noweapon, c.name.find("nw") != std::string::npos);
      }
    }
    if (mode == "StoryMode") {
      const int n = std::stoi(c.name);
      EXPECT_EQ(mc->players[1]->getComponent<SetBotStoryMode>() != nullptr, n >= 18);
    }
    // The joystick (bottom left) and the release button (bottom right) leave the middle of the
    // screen free: at both aspect ratios the player stays within 3.5 units of the centre.
    const GameObject* cam = Camera::main()->gameObject();
    EXPECT_LT(std::abs(hero->position().x - cam->position().x), 3.5f);
    EXPECT_GT(hero->position().y, cam->position().y - 5.0f) << "above the bottom band of the controls";
  }
}

}  // namespace
}  // namespace rb::test
