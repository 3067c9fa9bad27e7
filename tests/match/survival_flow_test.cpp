// The survival arena's supply of opponents (one at the start, one after each kill, the spawn
// side by the player's position) and the play-time counter's single copy across loads.
#include <gtest/gtest.h>

#include "fight/Stats.h"
#include "fight/fixtures/FightScene.h"
#include "match/GameManager.h"
#include "match/MainConfig.h"
#include "match/survivalRespawn.h"

namespace rb::test {
namespace {

class SurvivalFlow : public FightSceneTest {
protected:
  // The player at heroX and an opponent template waiting switched off.
  void loadArena(float heroX) {
    FighterSpec hero;
    hero.at = {heroX, 0};
    FighterSpec bot;
    bot.root = "Wave";
    bot.bot = true;
    json wave = fighter(bot);
    wave["active"] = false;
    json mc = mainConfig({"HERO/_BodyMain"}, {{"survival", true}, {"deathForWin", 9999}});
    mc["components"].push_back({{"type", "survivalRespawn"}, {"botPrefab", {{"ref", "Wave"}}}});
    load({fighter(hero), wave, mc, {{"name", "resp1"}, {"position", {30, 0}}}, {{"name", "resp2"}, {"position", {-40, 0}}}});
  }
  // The opponents still fighting (a fallen one's root stays while its limbs lie loose).
  std::vector<GameObject*> waves() const {
    std::vector<GameObject*> out;
    for (GameObject* w : named("Wave(Clone)"))
      if (Stats::aliveOn(w)) out.push_back(w);
    return out;
  }
  MainConfig* mc() const { return on<MainConfig>("_MainConfig"); }
};

TEST_F(SurvivalFlow, OneOpponentAtTheStartAndOneAfterEachKillFrame) {
  loadArena(0);
  frames(1);
  ASSERT_EQ(waves().size(), 1u);
  EXPECT_TRUE(waves()[0]->activeInHierarchy());
  EXPECT_FLOAT_EQ(waves()[0]->position().x, 30);
  frames(3);
  EXPECT_EQ(waves().size(), 1u) << "nobody more while nobody falls";
  waves()[0]->getComponent<Stats>()->DoDamage(1000, 0);
  frames(2);
  EXPECT_EQ(mc()->deathNum, 1);
  ASSERT_EQ(waves().size(), 1u) << "the fallen one gone, the next one in";
  mc()->deathNum += 2;  // two falling in the same frame
  frames(3);
  EXPECT_EQ(waves().size(), 2u) << "one new opponent for the two";
}

TEST_F(SurvivalFlow, TheSpawnSideFollowsThePlayer) {
  struct Case {
    float heroX;
    const char* expected;
  };
  for (const Case& c : {Case{-27, "resp1"}, Case{-27.5f, "resp2"}, Case{10, "resp1"}}) {
    SCOPED_TRACE(c.heroX);
    loadArena(c.heroX);
    frames(1);
    ASSERT_EQ(waves().size(), 1u);
    EXPECT_EQ(on<survivalRespawn>("_MainConfig")->resp.get(), find(c.expected));
    EXPECT_EQ(waves()[0]->position().x, find(c.expected)->position().x);
  }
}

TEST_F(SurvivalFlow, ThePlayTimeCounterIsOneCopyAcrossLoadsAndSavesEveryTenSeconds) {
  store_.setInt("bigTimer", 100);
  const json scene = {{{"name", "_GameManager"}, {"components", {{{"type", "GameManager"}}}}}};
  load(scene);
  engine_.time().timeScale = 0;  // paused time counts too
  frames(1);
  ASSERT_NE(GameManager::inst.get(), nullptr);
  GameManager* kept = GameManager::inst.get();
  EXPECT_FLOAT_EQ(kept->bigGameTimer, 100.02f);
  for (int i = 0; i < 3; ++i) load(scene);
  frames(1);
  EXPECT_EQ(named("_GameManager").size(), 1u) << "a scene's own copy goes";
  EXPECT_EQ(GameManager::inst.get(), kept);
  frames(497, 0.02f);  // 9.98 s since the start in all
  EXPECT_EQ(store_.getInt("bigTimer"), 100) << "not yet 10 s past the last save: " << kept->bigGameTimer;
  frames(23, 0.02f);
  EXPECT_EQ(store_.getInt("bigTimer"), 110);
}

}  // namespace
}  // namespace rb::test
