// The in-fight buttons: every row of the tap table, taps through the pointer in every state (a
// tagged button in no row still gets its press effect, an untagged object nothing), pause and
// resume with Esc, and Enter and Esc on a result panel.
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/Platform.h"
#include "presentation/ButtonClickEffect.h"
#include "match/ReviveReward.h"
#include "match/match_fixture.h"
#include "services/ads/RewardedVideoAdCaller.h"

namespace rb::test {
namespace {

// Presses the fight's buttons in scenes built in code and checks what each press leaves behind:
// objects removed or shown, stored values, the time scale and the active scene. Some tests hand
// the button straight to pressButton; others send pointer or key input through the engine, so that
// the route from input to controller is covered too. The order matters: load the match, prepare
// the state, press, then run a frame so that removals and scene changes have taken effect before
// the checks.
class MatchTaps : public MatchTest {
protected:
  // A world button in front of the camera: a trigger box on the interface layer.
  static json button(const std::string& name, Vec2 at, const std::string& tag = "Button") {
    // The box has no offset, so it is centred on the object's position and a tapWorld on that same
    // point lands inside it.
    return {{"name", name}, {"tag", tag}, {"layer", 5}, {"position", {at.x, at.y}},
            {"components", {{{"type", "BoxCollider2D"}, {"size", {1.5, 1}}, {"isTrigger", true}}}}};
  }
  // An offer panel holding one button two levels down, as the offers hold theirs.
  static json offer(const std::string& name, const std::string& buttonName, std::vector<json> buttonComponents = {}) {
    // The button ends up at name/Row/buttonName, which makes the offer its grandparent. Extra
    // components are added after the collider.
    json b = button(buttonName, {-6, -4});
    for (json& c : buttonComponents) b["components"].push_back(c);
    return {{"name", name}, {"children", {{{"name", "Row"}, {"children", {b}}}}}};
  }
  void loadWithRows() {
    loadMatch(1, json::object(),
              {{{"name", "RateItPanel"}},
               {{"name", "ChestOpenInGame(Clone)"}},
               {{"name", "ChestOpenScrollInGame(Clone)"}},
               {{"name", "HeldPanel"}},
               {{"name", "reviveHero"}},
               offer("Offer", "b_notNeed"),
               offer("ReviveOffer", "b_notNeedRevive"),
               offer("ReviveOffer2", "b_receiveRevive", {{{"type", "RewardedVideoAdCaller"}}, {{"type", "ReviveReward"}}})},
              "Sample");
    frames(1);
    // The panel has to be found and handed to tempWin while it is still active, because find
    // passes over objects that are switched off.
    mc()->tempWin = find("HeldPanel");
    find("HeldPanel")->setActive(false);
  }
  // Runs the row of the button with that name (by path when it is not a root).
  bool pressNamed(const std::string& name) { return mc()->pressButton(engine_.find(name)); }
  // True once a press has switched the panel in tempWin back on; until then find does not see it.
  bool held() const { return engine_.find("HeldPanel") != nullptr; }
};

// Each row gets a freshly loaded scene, but the store lives on from row to row, so rows that read
// a stored value set it in their own before step.
TEST_F(MatchTaps, EveryRowOfTheTableDoesItsPart) {
  struct Row {
    const char* button;
    std::function<void()> before;
    std::function<void()> after;  // checked once the frame's removals are done
  };
  std::vector<std::string> opened;
  // Records the address instead of opening a browser. The lambda refers to a local of this test,
  // and the fixture's TearDown sets the opener back to nullptr.
  MainConfig::urlOpener = [&](const std::string& url) { opened.push_back(url); return true; };
  platform().settings.set("url.rate", "https://rate.example.org/ragblade");
  // Stops time and hides the Canvas by hand, so that a time scale of 1 and a visible Canvas
  // afterwards must come from the press.
  auto pausedCanvas = [&]() {
    engine_.time().timeScale = 0;
    find("Canvas")->setActive(false);
  };
  const Row rows[] = {
      {"b_rateIt", pausedCanvas, [&]() {
         EXPECT_EQ(store_.getInt("RateIts"), 100);
         EXPECT_NE(find("Canvas"), nullptr);
         // Comparing the whole list also checks that the page was opened exactly once, with the
         // address from the url.rate setting.
         EXPECT_EQ(opened, (std::vector<std::string>{"https://rate.example.org/ragblade"}));
         EXPECT_EQ(engine_.time().timeScale, 1);
         EXPECT_EQ(find("RateItPanel"), nullptr);
       }},
      {"b_ratebad", [&]() { pausedCanvas(); store_.setInt("bigTimer", 321); }, [&]() {
         // bigTimer was set to 321 before the press, and the row carries that value over into
         // RateTimer.
         EXPECT_EQ(store_.getInt("RateTimer"), 321);
         EXPECT_NE(find("Canvas"), nullptr);
         EXPECT_EQ(engine_.time().timeScale, 1);
         EXPECT_EQ(find("RateItPanel"), nullptr);
       }},
      {"b_play", [&]() { mc()->PauseStart(); }, [&]() {
         EXPECT_EQ(engine_.time().timeScale, 1);
         // The fixture parks the menu at y 999 and PauseStart brings it to the camera; resuming
         // must send it back.
         EXPECT_EQ(find("pauseMenu")->localPosition(), (Vec3{0, 999, 0}));
         EXPECT_NE(find("Canvas"), nullptr);
         EXPECT_FALSE(mc()->isPaused());
       }},
      {"b_receiveScroll", nullptr, [&]() {
         EXPECT_EQ(find("ChestOpenScrollInGame(Clone)"), nullptr);
         // The other chest has to survive: a row closes its own chest and then shows the held
         // panel.
         EXPECT_NE(find("ChestOpenInGame(Clone)"), nullptr);
         EXPECT_TRUE(held());
       }},
      {"b_destroyParent", nullptr, [&]() {
         EXPECT_EQ(find("ChestOpenInGame(Clone)"), nullptr);
         EXPECT_NE(find("ChestOpenScrollInGame(Clone)"), nullptr);
         EXPECT_TRUE(held());
       }},
      {"b_equip", [&]() { store_.setInt("lastItem", 12); store_.setString("weapon", "3"); }, [&]() {
         // lastItem is stored as a number and weapon as text, so 12 becomes "12" and replaces the
         // "3" set beforehand.
         EXPECT_EQ(store_.getString("weapon"), "12") << "the chest's weapon is equipped";
         EXPECT_EQ(find("ChestOpenInGame(Clone)"), nullptr);
         EXPECT_TRUE(held());
       }},
      {"b_destroyParent2", nullptr, [&]() {
         EXPECT_EQ(find("ChestOpenScrollInGame(Clone)"), nullptr);
         EXPECT_TRUE(held());
       }},
      {"b_notNeed", pausedCanvas, [&]() {
         EXPECT_EQ(find("Offer"), nullptr) << "the grandparent goes";
         EXPECT_EQ(engine_.time().timeScale, 1);
       }},
      {"b_notNeedRevive", [&]() { on<Stats>("HERO")->hp = 50; }, [&]() {
         EXPECT_FLOAT_EQ(on<Stats>("HERO")->hp, 49) << "damage 1 to the hero";
         EXPECT_EQ(find("ReviveOffer"), nullptr);
         EXPECT_EQ(engine_.time().timeScale, 1);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    loadWithRows();
    if (row.before) row.before();
    // Rows that remove the grandparent need the button sitting inside its offer. For the others a
    // bare object is enough, since the row is chosen by the object's name.
    GameObject* b = engine_.find(row.button);
    if (!b) b = engine_.createObject(row.button);
    ASSERT_TRUE(mc()->pressButton(b));
    frames(1);
    row.after();
  }
}

TEST_F(MatchTaps, LeavingRowsAskForTheirScene) {
  for (const char* name : {"b_exit", "b_restart"}) {
    SCOPED_TRACE(name);
    loadWithRows();
    engine_.time().timeScale = 0;
    ASSERT_TRUE(mc()->pressButton(engine_.createObject(name)));
    // The press only asks for the scene; the next frame carries the load out, so the checks below
    // wait for it.
    EXPECT_TRUE(engine_.sceneLoadPending());
    frames(1);
    EXPECT_EQ(engine_.activeSceneName(), std::string(name) == "b_exit" ? "MainMenu" : "Sample");
    // After b_restart the active scene is called Sample just as before. The missing _MainConfig,
    // which the fixture built in code, is what shows that a load took place.
    EXPECT_EQ(find("_MainConfig"), nullptr) << "the fight scene is gone";
    EXPECT_EQ(engine_.time().timeScale, 1);
  }
}

// Accepting the revive offer starts the video; once watched, the hero is back at full health
// and the offer closes.
TEST_F(MatchTaps, TheReviveVideoBringsTheHeroBackAtFullHealth) {
  loadWithRows();
  Stats* hero = on<Stats>("HERO");
  hero->hp = 0;
  GameObject* accept = engine_.find("ReviveOffer2/Row/b_receiveRevive");
  ASSERT_TRUE(mc()->pressButton(accept));
  frames(1);
  // The old path no longer leads to the button because it has been moved under _MainConfig. The
  // pointer stays usable for the message below.
  ASSERT_NE(find("ReviveOffer2/Row/b_receiveRevive"), accept) << "it leaves the offer";
  EXPECT_EQ(accept->tag, "Untagged") << "and can be tapped no more";
  EXPECT_EQ(accept->parent(), find("_MainConfig")) << "kept where the offer's removal cannot take it";
  // Sends by hand the message that follows a watched video. The result is the number of components
  // that answered: RewardedVideoAdCaller and ReviveReward.
  EXPECT_EQ(accept->sendMessage("VideoWatches"), 2) << "the caller and the revive both answer";
  frames(1);
  EXPECT_FLOAT_EQ(hero->hp, hero->maxHp);
  EXPECT_EQ(find("reviveHero"), nullptr);
  // named also lists switched-off objects, so an empty list means the button was removed and not
  // just hidden.
  EXPECT_TRUE(named("b_receiveRevive").empty()) << "the button has done its work";
}

TEST_F(MatchTaps, TapsReachButtonsInEveryStateAndOnlyTaggedOnes) {
  loadMatch(1, json::object(), {button("b_unlisted", {-6, 3}), button("plain", {-6, -3}, "Untagged"), button("b_play", {6, 3})});
  frames(1);
  tapWorld({-6, 3, 0});
  EXPECT_NE(find("b_unlisted")->getComponent<ButtonClickEffect>(), nullptr) << "no row, but pressed";
  tapWorld({-6, -3, 0});
  EXPECT_EQ(find("plain")->getComponent<ButtonClickEffect>(), nullptr) << "untagged: nothing";

  mc()->PauseStart();
  EXPECT_EQ(engine_.time().timeScale, 0);
  tapWorld({6, 3, 0});
  EXPECT_EQ(engine_.time().timeScale, 1) << "handled while paused";
  EXPECT_NE(find("b_play")->getComponent<ButtonClickEffect>(), nullptr);

  // With one opponent loaded, this kill wins the match and sets gameEnd.
  kill("BOT1");
  frames(1);
  ASSERT_TRUE(mc()->gameEnd);
  tapWorld({-6, 3, 0});
  EXPECT_GE(find("b_unlisted")->getComponents<ButtonClickEffect>().size(), 1u) << "handled after the end";
}

TEST_F(MatchTaps, EscPausesTheFightStandsTimeStillAndResumes) {
  loadMatch(1, {{"startFight", true}});
  frames(2);
  press("Escape");
  EXPECT_TRUE(mc()->isPaused());
  EXPECT_EQ(engine_.time().timeScale, 0);
  EXPECT_EQ(find("pauseMenu")->parent(), camera());
  EXPECT_EQ(find("pauseMenu")->localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(find("Canvas"), nullptr);
  // This clock counts scaled time, so the 30 frames below run without moving it while the time
  // scale is 0.
  const float t = engine_.time().time();
  frames(30);
  EXPECT_EQ(engine_.time().time(), t) << "time stands still";
  press("Escape");
  EXPECT_FALSE(mc()->isPaused());
  EXPECT_EQ(engine_.time().timeScale, 1);
  EXPECT_NE(find("Canvas"), nullptr);
  frames(2);
  EXPECT_GT(engine_.time().time(), t);
}

TEST_F(MatchTaps, EnterTakesTheResultPanelsMainActionAndEscLeaves) {
  loadMatch(1, {{"StoryMode", true}});
  store_.setString("StoryLevel", "4");
  frames(1);
  kill("BOT1");
  frames(1);
  press("Return");
  // The key does not load the level at once; it starts the delay that the next level waits for.
  EXPECT_GT(mc()->timerNextLevel, 0) << "next level on the victory panel";

  // The scene is named Sample so that the restart asks for a scene by that name. press runs two
  // frames, which is enough for the load to finish before the checks.
  loadMatch(1, json::object(), {}, "Sample");
  frames(1);
  kill("HERO");
  frames(1);
  ASSERT_NE(find("defeatMainPrefab"), nullptr);
  press("Return");
  EXPECT_EQ(engine_.activeSceneName(), "Sample");
  EXPECT_EQ(find("_MainConfig"), nullptr) << "restarted: the scene was loaded again";

  loadMatch(1);
  frames(1);
  kill("HERO");
  frames(1);
  press("Escape");
  EXPECT_EQ(engine_.activeSceneName(), "MainMenu");
}

}  // namespace
}  // namespace rb::test
