// The match controller's fight share: what a fight records when it is created, the held-back
// controls until the fight starts, the kill target and the victory that comes once, the
// players upkeep, the survival kill count, and a result that stands once declared.
#include <gtest/gtest.h>

#include "engine/graphics/TextMesh.h"
#include "engine/ui/UIButton.h"
#include "fight/Controll.h"
#include "fight/Stats.h"
#include "fight/fixtures/FightScene.h"
#include "match/MainConfig.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/AnalyticsSdk.h"

namespace rb::test {
namespace {

// The analytics SDK is one shared object that outlives a test, so this fixture turns recording on
// and off around each test and empties what was left over.
class MainConfigFight : public FightSceneTest {
protected:
  // The base set-up runs first, before its directory is used for the event file. The last call
  // throws away events that an earlier test may have left.
  void SetUp() override {
    FightSceneTest::SetUp();
    sdk().setFilePath((dir_ / "events.jsonl").string());
    sdk().setRecording(true);
    sdk().takeRecorded();
  }
  // The SDK lets go of the file in the test's directory before the base class tears down.
  void TearDown() override {
    sdk().setRecording(false);
    sdk().setFilePath("");
    FightSceneTest::TearDown();
  }
  static AnalyticsSdk& sdk() { return AnalyticsSdk::shared(); }

  // The player and `opponents` computer fighters and the in-fight controls; the analytics
  // object, when wanted, comes from an earlier scene and is kept, as in the game.
  void loadMatch(int opponents, const json& config = json::object(), bool analytics = true,
                 std::vector<json> extra = {}) {
    // Loaded once at most: a second match in the same test finds the object still there. Passing
    // false skips this step but does not remove an object that already exists.
    if (analytics && !Analytics::instance()) {
      const json boot = {{"objects", {{{"name", "_Analytics"}, {"components", {{{"type", "Analytics"}}}}}}}};
      std::string error;
      ASSERT_TRUE(engine_.loadSceneFromJson("Boot", boot.dump(), &error)) << error;
    }
    // The order here is the order of the controller's players: the hero at 0, then BOT1 at 1, BOT2
    // at 2. The tests index the slots by it.
    std::vector<std::string> bodies = {"HERO/_BodyMain"};
    extra.push_back(fighter(FighterSpec{}));
    for (int i = 1; i <= opponents; ++i) {
      FighterSpec bot;
      bot.root = "BOT" + std::to_string(i);
      bot.at = {10.0f * i, 0};
      bot.bot = true;
      extra.push_back(fighter(bot));
      bodies.push_back(bot.root + "/_BodyMain");
    }
    extra.push_back({{"name", "Joystick"}});
    extra.push_back({{"name", "Canvas"}});
    extra.push_back({{"name", "releaseButton"}, {"components", {{{"type", "UIButton"}}}}});
    extra.push_back(mainConfig(bodies, config));
    // The scene's name is what the level events carry, hence "LevelStart:7" and "LevelWin:7"
    // below.
    load(extra, "7");
  }
  MainConfig* mc() const { return on<MainConfig>("_MainConfig"); }
  // "name:message" of every event reported since the last call.
  std::vector<std::string> events() {
    // Reading empties the record, so a test calls this once to discard earlier events and again to
    // see what a step reported. An event without a key ends in a bare colon.
    std::vector<std::string> out;
    for (const RecordedEvent& e : sdk().takeRecorded()) out.push_back(e.name + ":" + e.key.value_or(""));
    return out;
  }
  void kill(const std::string& root) { on<Stats>(root)->DoDamage(1000, 0); }
};

TEST_F(MainConfigFight, CreationRecordsTheFightAndHoldsTheControlsUntilItStarts) {
  // A leftover value that the new fight has to reset; it is checked after a few frames below.
  store_.setInt("continue", 5);
  loadMatch(1);
  EXPECT_EQ(events(), (std::vector<std::string>{"FirstTimeEvent:Gameplay", "LevelStart:7"}));
  EXPECT_EQ(store_.getInt("Gameplay"), 1);
  EXPECT_EQ(store_.getInt("numLvlPlayer"), 1);
  EXPECT_EQ(find("Joystick"), nullptr) << "hidden";
  GameObject* button = find("releaseButton");
  EXPECT_FALSE(button->getComponent<UIButton>()->interactable);
  frames(3);
  EXPECT_EQ(store_.getInt("continue"), 0);
  EXPECT_FALSE(on<Controll>("HERO/_BodyMain")->startFight);

  // The flag is a request: the next frame starts the fight, frees the controls of both fighters
  // and clears the flag again.
  mc()->startFight = true;
  frames(1);
  EXPECT_FALSE(mc()->startFight) << "cleared once it has started the fight";
  EXPECT_NE(find("Joystick"), nullptr);
  EXPECT_TRUE(button->getComponent<UIButton>()->interactable);
  for (const char* body : {"HERO/_BodyMain", "BOT1/_BodyMain"}) EXPECT_TRUE(on<Controll>(body)->startFight) << body;

  // The store outlives the scene, so the mark left by the first fight suppresses the first-time
  // event while the level counter goes on to 2.
  loadMatch(1);
  EXPECT_EQ(events(), (std::vector<std::string>{"LevelStart:7"})) << "the first fight only once";
  EXPECT_EQ(store_.getInt("numLvlPlayer"), 2);
}

TEST_F(MainConfigFight, WithoutAnalyticsNothingIsReportedAndTheFightStillRuns) {
  loadMatch(1, {{"startFight", true}}, false);
  frames(2);
  kill("BOT1");
  frames(1);
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(mc()->gameEnd);
  // The first-fight mark is stored even though nobody was told about it.
  EXPECT_EQ(store_.getInt("Gameplay"), 1);
}

// Each outer entry of deathsPerFrame is one frame and lists who dies just before it; winningFrame
// is an index into it, counted from 0.
TEST_F(MainConfigFight, VictoryComesOnceWhenTheKillTargetIsReached) {
  struct Case {
    const char* what;
    int deathForWin;
    std::vector<std::vector<const char*>> deathsPerFrame;
    int winningFrame;  // -1: none
  };
  const Case cases[] = {
      {"0 means every opponent: the second of two", 0, {{"BOT1"}, {"BOT2"}}, 1},
      {"a target of 1: the first, and later deaths change nothing", 1, {{"BOT2"}, {"BOT1"}}, 0},
      {"two falling in one frame past the target", 1, {{"BOT1", "BOT2"}}, 0},
      {"one of two short of the default target", 0, {{"BOT2"}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadMatch(2, {{"deathForWin", c.deathForWin}});
    frames(1);
    // A target of 0 has been replaced by the number of opponents, two here, once the first frame
    // has run.
    EXPECT_EQ(mc()->deathForWin, c.deathForWin == 0 ? 2 : c.deathForWin);
    events();
    for (size_t f = 0; f < c.deathsPerFrame.size(); ++f) {
      for (const char* root : c.deathsPerFrame[f]) kill(root);
      frames(1);
      // Once won, the fight stays won. With a target of 1 and deaths in frames 0 and 1, the end is
      // expected after both.
      const bool won = c.winningFrame >= 0 && static_cast<int>(f) >= c.winningFrame;
      EXPECT_EQ(mc()->gameEnd, won) << "after frame " << f;
    }
    const std::vector<std::string> reported = events();
    if (c.winningFrame < 0) {
      EXPECT_TRUE(reported.empty());
      EXPECT_NE(find("Canvas"), nullptr);
      continue;
    }
    // The whole list is compared, so a second victory would fail, also when two deaths in one
    // frame carry the count from 0 to 2 past a target of 1.
    EXPECT_EQ(reported, (std::vector<std::string>{"LevelWin:7"}));
    EXPECT_EQ(store_.getInt("lastWin"), 1);
    EXPECT_EQ(find("Canvas"), nullptr) << "the control layer is hidden";
  }
}

// Slots are refilled and not removed, so the list keeps its three entries and the other indices
// stay valid. Here BOT1's slot takes the hero's body.
TEST_F(MainConfigFight, FallenFightersSlotsPointAtThePlayerWhileThePlayerLives) {
  loadMatch(2);
  frames(1);
  engine_.destroy(find("BOT1/_BodyMain"));
  frames(2);
  ASSERT_EQ(mc()->players.size(), 3u);
  EXPECT_EQ(mc()->players[1].get(), find("HERO/_BodyMain"));
  EXPECT_EQ(mc()->players[2].get(), find("BOT2/_BodyMain"));

  // The hero goes first and a frame passes, so when BOT2 falls there is no living player left to
  // put in its slot.
  engine_.destroy(find("HERO/_BodyMain"));
  frames(1);
  engine_.destroy(find("BOT2/_BodyMain"));
  frames(2);
  EXPECT_FALSE(mc()->players[0]);
  EXPECT_FALSE(mc()->players[2]) << "nothing to fill it with";
}

TEST_F(MainConfigFight, SurvivalShowsTheKillCountEveryFrame) {
  // The target of 5 keeps the fight going after one kill.
  loadMatch(2, {{"survival", true}, {"deathForWin", 5}}, true,
            {{{"name", "t_death"}, {"components", {{{"type", "TextMesh"}, {"text", "?"}}}}}});
  auto* text = on<TextMesh>("t_death");
  frames(1);
  EXPECT_EQ(text->text, "0");
  kill("BOT1");
  frames(1);
  EXPECT_EQ(text->text, "1");
  mc()->Defeat();
  // Written by hand after the end, to show that the text follows the field itself and not the
  // deaths.
  mc()->deathNum = 3;
  frames(1);
  EXPECT_EQ(text->text, "3") << "also after the defeat";
}

// Both orders are tried, each in a fresh match: a defeat followed by a victory, then a victory
// followed by the hero's death.
TEST_F(MainConfigFight, EitherResultStandsOnceDeclared) {
  loadMatch(1);
  frames(1);
  events();
  mc()->Defeat();
  EXPECT_EQ(events(), (std::vector<std::string>{"LevelFailed:7"}));
  EXPECT_TRUE(mc()->gameEnd);
  EXPECT_EQ(store_.getInt("lastWin"), 0);
  EXPECT_EQ(find("Canvas"), nullptr);
  mc()->Victory();
  // This death would reach the target of one opponent, so the result is tested through the normal
  // path as well as by the direct call above.
  kill("BOT1");
  frames(1);
  EXPECT_TRUE(events().empty()) << "no victory after the defeat";
  EXPECT_EQ(store_.getInt("lastWin"), 0);

  loadMatch(1);
  frames(1);
  kill("BOT1");
  frames(1);
  // Takes out the start and victory events, leaving the record empty for the check after the
  // hero's death.
  events();
  kill("HERO");
  EXPECT_TRUE(events().empty()) << "the hero dying after the victory changes nothing";
  EXPECT_EQ(store_.getInt("lastWin"), 1);
}

}  // namespace
}  // namespace rb::test
