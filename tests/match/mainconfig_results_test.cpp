// The match controller's results: the panel under the camera, the progress each mode writes,
// the reward paid through the panel, "winCoef" at its bounds, the survival record, a defeat
// after a victory, and the next story level with its countdown in scaled time.
#include <gtest/gtest.h>

#include <set>

#include "engine/graphics/TextMesh.h"
#include "match/GetResources.h"
#include "match/match_fixture.h"
#include "match/textOnlineUnlocked.h"
#include "match/victoryMainPrefab.h"

namespace rb::test {
namespace {

class MatchResults : public MatchTest {};

TEST_F(MatchResults, AStoryVictoryAdvancesTheLevelPaysAndShowsThePanelUnderTheCamera) {
  struct Case {
    std::string before, after;
    int goldLo, goldHi;
    bool unlocksOnline;
  };
  // The least gold is 1050 plus 50 for each level, so 1100 at level 1 and 1550 at level 10, and
  // the most is twice that. Online play is unlocked by winning level 10 alone.
  const Case cases[] = {{"1", "2", 1100, 2200, false},
                        {"10", "11", 1550, 3100, true},
                        {"11", "12", 1600, 3200, false},
                        {"17", "18", 1900, 3800, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    loadMatch(1, {{"StoryMode", true}});
    // Progress is stored after loading but before the deciding kill, because the victory reads and
    // advances it. Gold starts at 0, so the amount in the store is the reward.
    store_.setString("StoryLevel", c.before);
    store_.setInt("gold", 0);
    store_.setInt("showOnline", 0);
    frames(1);
    kill("BOT1");
    frames(1);
    ASSERT_TRUE(mc()->gameEnd);
    EXPECT_EQ(store_.getString("StoryLevel"), c.after);
    EXPECT_EQ(store_.getInt("lastWin"), 1);
    const int gold = store_.getInt("gold");
    EXPECT_GE(gold, c.goldLo);
    EXPECT_LE(gold, c.goldHi);
    GameObject* panel = find("victoryMainPrefab");
    // The panel must be there before its parent and texts are looked at; a null one would crash
    // the test instead of failing it.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent(), camera());
    EXPECT_EQ(panel->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(on<TextMesh>("gold")->text, std::to_string(gold)) << "the panel shows what was paid";
    // The second text offers three times the reward that was paid.
    EXPECT_EQ(on<TextMesh>("gold2")->text, std::to_string(3 * gold));
    GameObject* caption = find("t_onlineUnlocked");
    ASSERT_NE(caption, nullptr);
    // The caption object is there in each case; what tells the unlocking win apart is the
    // component on it.
    EXPECT_EQ(caption->getComponent<textOnlineUnlocked>() != nullptr, c.unlocksOnline);
    EXPECT_EQ(store_.getInt("showOnline"), c.unlocksOnline ? 1 : 0);
  }
}

TEST_F(MatchResults, MultiplayerStyleResultsMoveWinCoefWithinItsBounds) {
  struct Case {
    bool win;
    int before, after;
  };
  // A win adds 1 below 15 and leaves 15 and above alone, so 20 is not pulled down. A loss takes 1
  // off and stops at 0.
  const Case cases[] = {{true, 0, 1}, {true, 14, 15}, {true, 15, 15}, {true, 20, 20},
                        {false, 0, 0}, {false, 1, 0}, {false, 15, 14}, {false, 20, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.win ? "win" : "loss") + " from " + std::to_string(c.before));
    loadMatch(1, {{"multiplayerMode", true}});
    store_.setInt("winCoef", c.before);
    store_.setInt("wins", 4);
    store_.setInt("lose", 2);
    // Starting from 100 and not 0 lets a loss that lowered the rank show up as a negative
    // difference.
    store_.setInt("rank", 100);
    store_.setInt("gold", 0);
    frames(1);
    if (c.win) kill("BOT1");
    else kill("HERO");
    frames(1);
    EXPECT_EQ(store_.getInt("winCoef"), c.after);
    EXPECT_EQ(store_.getInt("wins"), c.win ? 5 : 4);
    EXPECT_EQ(store_.getInt("lose"), c.win ? 2 : 3);
    const int rank = store_.getInt("rank") - 100;
    if (c.win) {
      EXPECT_GE(rank, 9);
      EXPECT_LE(rank, 21);
    } else {
      EXPECT_EQ(rank, 0);
    }
    const int gold = store_.getInt("gold");
    // The most is twice the least for either result: 400 to 800 for a win, 270 to 540 for a loss.
    EXPECT_GE(gold, c.win ? 400 : 270);
    EXPECT_LE(gold, c.win ? 800 : 540);
  }
}

// Level 3 pays 325 to 650 gold for a loss and no gems, and the stored level stays as it was.
TEST_F(MatchResults, AStoryDefeatPaysWithoutAdvancingTheLevel) {
  loadMatch(1, {{"StoryMode", true}});
  store_.setString("StoryLevel", "3");
  frames(1);
  kill("HERO");
  frames(1);
  EXPECT_EQ(store_.getString("StoryLevel"), "3");
  EXPECT_EQ(store_.getInt("lastWin"), 0);
  const int gold = store_.getInt("gold");
  EXPECT_GE(gold, 325);
  EXPECT_LE(gold, 650);
  EXPECT_EQ(store_.getInt("gem"), 0);
  GameObject* panel = find("defeatMainPrefab");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parent(), camera());
  // Both panels use the same component; this flag marks the one for a defeat.
  EXPECT_TRUE(panel->getComponent<victoryMainPrefab>()->defeat);
}

TEST_F(MatchResults, ASurvivalDefeatPaysForTheKillsAndKeepsTheBestCount) {
  struct Case {
    int kills, bestBefore, bestAfter;
  };
  // The record is the larger of the old best and the new count: 7 kills replace 3 but not 9.
  for (const Case& c : {Case{7, 3, 7}, Case{7, 9, 9}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.kills);
    loadMatch(1, {{"survival", true}, {"deathForWin", 1000}});
    store_.setInt("SurvDeath", c.bestBefore);
    store_.setInt("wood", 0);
    frames(1);
    // The count is set directly, far below the target of 1000, so it is the hero's death that ends
    // the run.
    mc()->deathNum = c.kills;
    kill("HERO");
    frames(1);
    EXPECT_EQ(store_.getInt("SurvDeath"), c.bestAfter);
    const int wood = store_.getInt("wood");
    // No kills still pay 5 to 10 wood; seven pay 9 to 18.
    EXPECT_GE(wood, c.kills == 7 ? 9 : 5);
    EXPECT_LE(wood, c.kills == 7 ? 18 : 10);
  }
}

TEST_F(MatchResults, ADefeatAfterTheVictoryChangesAndPaysNothing) {
  loadMatch(1, {{"multiplayerMode", true}});
  frames(1);
  kill("BOT1");
  frames(1);
  // Remembered once the victory has been paid, so that a second payment or a lowered coefficient
  // would show after the hero's death.
  const int gold = store_.getInt("gold");
  const int coef = store_.getInt("winCoef");
  kill("HERO");
  frames(2);
  EXPECT_EQ(store_.getInt("gold"), gold);
  EXPECT_EQ(store_.getInt("lose"), 0);
  EXPECT_EQ(store_.getInt("winCoef"), coef);
  EXPECT_EQ(store_.getInt("lastWin"), 1);
  EXPECT_EQ(find("defeatMainPrefab"), nullptr);
  EXPECT_NE(find("victoryMainPrefab"), nullptr);
}

TEST_F(MatchResults, TheNextStorySceneFollowsTheLevelThenRepeatsTheLastFive) {
  load({});
  EXPECT_EQ(MainConfig::nextStoryScene("1"), "1");
  EXPECT_EQ(MainConfig::nextStoryScene("17"), "17");
  EXPECT_EQ(MainConfig::nextStoryScene("x"), "") << "no level number";
  // From level 18 on the number no longer matters: 18 and 40 draw from the same five scenes.
  for (const char* level : {"18", "40"}) {
    std::set<std::string> seen;
    // With an even choice among five scenes, the chance that 200 draws leave one out is
    // practically nil, so the two sets can be compared exactly.
    for (int i = 0; i < 200; ++i) seen.insert(MainConfig::nextStoryScene(level));
    const std::set<std::string> want = {"18", "19", "20", "21", "22"};
    EXPECT_EQ(seen, want) << level;
  }
}

TEST_F(MatchResults, NextLevelLoadsAfterOnePointSixSecondsOfScaledTime) {
  loadMatch(1, {{"StoryMode", true}});
  store_.setString("StoryLevel", "1");
  frames(1);
  kill("BOT1");
  frames(1);
  GameObject* panel = find("victoryMainPrefab");
  GameObject* next = find("b_nextLevel");
  ASSERT_TRUE(panel && next);
  const Vec3 before = panel->localPosition();
  // The press starts the countdown and moves the panel far aside without destroying it, which is
  // why the pointer can still be read below.
  ASSERT_TRUE(mc()->pressButton(next));
  EXPECT_EQ(panel->localPosition(), (before + Vec3{9999, 0, 0})) << "the panel leaves the view";

  // Three seconds are longer than the whole countdown, so if it ran in real time the scene would
  // change here.
  engine_.time().timeScale = 0;
  run(3);
  EXPECT_EQ(engine_.activeSceneName(), "Match") << "paused: the countdown waits";
  engine_.time().timeScale = 1;
  // 1.5 s stays short of the 1.6 s countdown, and the further 0.2 s makes 1.7 s and passes it.
  run(1.5f);
  EXPECT_EQ(engine_.activeSceneName(), "Match");
  takeLogLines();
  run(0.2f);
  // Scene "2" is not in this test's scene list: the countdown says so and goes to the menu.
  EXPECT_EQ(engine_.activeSceneName(), "MainMenu");
  EXPECT_FALSE(logged("no story scene \"2\"").empty());
}

TEST_F(MatchResults, TheRatingRequestComesAfterEnoughStoryAndPlayAndNeverAfterARating) {
  struct Case {
    const char* what;
    int rateIts, storyBefore, bigTimer, rateTimer;
    bool asked;
  };
  // The story level counts after the win, so 5 becomes 6 and is enough while 4 becomes 5 and is
  // not. Play is bigTimer less rateTimer and must reach 1800: 3000 - 1300 = 1700 is too little,
  // 3100 - 1300 = 1800 is enough.
  const Case cases[] = {{"level 6 reached after half an hour", 0, 5, 1800, 0, true},
                        {"too early in the story", 0, 4, 5000, 0, false},
                        {"too little play since the last not-now", 0, 9, 3000, 1300, false},
                        {"enough play since the last not-now", 0, 9, 3100, 1300, true},
                        {"already rated", 100, 9, 9000, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadMatch(1, {{"StoryMode", true}, {"rateItPrefab", {{"prefab", "RateItPanel"}}}});
    store_.setString("StoryLevel", std::to_string(c.storyBefore));
    store_.setInt("RateIts", c.rateIts);
    store_.setInt("bigTimer", c.bigTimer);
    store_.setInt("RateTimer", c.rateTimer);
    // Set anew for each case, so that a scale of 0 below can only come from the request.
    engine_.time().timeScale = 1;
    frames(1);
    kill("BOT1");
    frames(1);
    GameObject* ask = find("RateItPanel");
    EXPECT_EQ(ask != nullptr, c.asked);
    EXPECT_EQ(engine_.time().timeScale, c.asked ? 0 : 1);
    if (!ask) continue;
    EXPECT_EQ(ask->parent(), camera());
    // The button has to work while the time scale is 0, since the request has stopped the game.
    ASSERT_TRUE(mc()->pressButton(find("b_ratebad")));
    frames(1);
    EXPECT_EQ(find("RateItPanel"), nullptr);
    // The play time of this answer becomes the new starting point for the half hour: after 1800,
    // the next request needs a bigTimer of 3600.
    EXPECT_EQ(store_.getInt("RateTimer"), c.bigTimer) << "asked again after another half hour of play";
    EXPECT_EQ(engine_.time().timeScale, 1);
    EXPECT_EQ(find("Canvas"), nullptr) << "the controls stay hidden over the result";
  }
}

}  // namespace
}  // namespace rb::test
