// A new player's first start through the real executable: a fresh data folder, the bare program
// (no start scene given), the splash, the menu's first visit with its welcome card, and story
// level 1 with its tutorial; once by pressing PLAY (then won, on to level 2 and its lesson), once
// by waiting for the welcome card's fade.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DriverProcess.h"
#include "PlayerMoves.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using rb::test::DriverProcess;

constexpr double kFrame = 1.0 / 60;

class FirstStart : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rb_first_start_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The bare program: its profile, settings and events file all in the fresh data folder.
  DriverProcess start() {
    return DriverProcess({"env", "XDG_DATA_HOME=" + dir_.string(), RAGBLADE_BINARY, "--drive", "--now",
                          "2026-03-01T12:00:00"});
  }
  static Json ok(DriverProcess& p, const Json& command) {
    const Json a = p.send(command);
    EXPECT_TRUE(a.value("ok", false)) << command.dump() << " -> " << a.dump();
    return a;
  }
  static bool shown(DriverProcess& p, const std::string& name) {
    return !p.send({{"cmd", "find"}, {"name", name}})["objects"].empty();
  }
  static double timeScale(DriverProcess& p) { return p.send({{"cmd", "time"}}).value("timeScale", -1.0); }
  // The opacity of the welcome card's black fade; -1 without the card.
  static double fadeAlpha(DriverProcess& p) {
    const Json colour = p.field("/tutrialPanel/fade/image", "UIImage", "color")["value"];
    return colour.is_array() ? colour[3].get<double>() : -1;
  }
  static int tutorialStep(DriverProcess& p) {
    const Json o = p.send({{"cmd", "object"}, {"name", "/Tutorial"}});
    for (const Json& c : o["object"]["components"])
      if (c["type"] == "TUTORIAL1new") return c.contains("state") ? c["state"].value("step", -1) : -1;
    ADD_FAILURE() << "no TUTORIAL1new on /Tutorial: " << o.dump();
    return -1;
  }
  // After the session: each of the two first-run reports is in the events file once.
  void reportedOnceEach() const {
    const std::vector<std::string> keys = firstTimeReports();
    for (const char* key : {"Splash", "Menu"}) EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 1) << key;
  }
  std::vector<std::string> firstTimeReports() const {
    std::vector<std::string> keys;
    std::ifstream f(dir_ / "ragblade" / "events.jsonl");
    for (std::string line; std::getline(f, line);) {
      const Json e = Json::parse(line, nullptr, false);
      if (e.is_object() && e.value("name", "") == "FirstTimeEvent") keys.push_back(e.value("key", ""));
    }
    return keys;
  }

  // From the bare start to the menu's first visit, as the player sees it.
  void splashThenFirstMenu(DriverProcess& p) {
    ASSERT_TRUE(shown(p, "t_title")) << "the splash is up before the first frame";
    EXPECT_EQ(p.send({{"cmd", "time"}})["frame"], 0);
    const Json menu = p.send({{"cmd", "waitScene"}, {"scene", "MainMenu"}, {"timeout", 2}});
    ASSERT_TRUE(menu.value("ok", false)) << menu.dump();
    EXPECT_LE(menu.value("frame", 999), 6) << "the splash covers the start-up work only, well under 2 s";

    EXPECT_TRUE(shown(p, "tutrialPanel")) << "the welcome card";
    EXPECT_EQ(fadeAlpha(p), 0) << "the view is not darkened yet";
    const Json locked = p.field("Menu", "Menu", "btnsMain")["value"];
    ASSERT_GE(locked.size(), 6u);
    for (const Json& b : locked)
      EXPECT_EQ(p.field(b["ref"], "BoxCollider2D", "enabled")["value"], false) << b.dump() << " is locked";
    EXPECT_EQ(p.field("b_play", "BoxCollider2D", "enabled")["value"], true);
    EXPECT_EQ(p.pref("firstStart")["value"], 1);
    const Json events = ok(p, {{"cmd", "events"}});
    std::vector<std::string> reported;
    for (const Json& e : events["events"])
      if (e["name"] == "FirstTimeEvent") reported.push_back(e["key"]);
    EXPECT_EQ((std::vector<std::string>{"Splash", "Menu"}), reported);
  }

  // Level 1 as it opens: the fight runs, the hint asks to fly to the arrow, the opponent is hidden.
  void levelOneOpens(DriverProcess& p) {
    ok(p, {{"cmd", "frames"}, {"n", 2}});
    EXPECT_EQ(tutorialStep(p), 0);
    EXPECT_EQ(timeScale(p), 1);
    EXPECT_TRUE(shown(p, "tutorial1"));
    EXPECT_TRUE(shown(p, "ARROW_move"));
    EXPECT_FALSE(shown(p, "Enemy1")) << "the opponent waits for the hero at the mark";
  }

  // PLAY as soon as the menu lets the player, then level 1's tutorial up to the tap that ends it.
  void pressPlayAndFollowTheTutorial(DriverProcess& p) {
    splashThenFirstMenu(p);
    // Today's package opens over the menu on the first day; the player closes it, then plays.
    ok(p, {{"cmd", "frames"}, {"n", 2}});
    ASSERT_TRUE(shown(p, "DailyReward"));
    ok(p, {{"cmd", "tap"}, {"object", "DailyReward/b_destroyParent2"}});
    ASSERT_FALSE(shown(p, "DailyReward"));
    EXPECT_EQ(fadeAlpha(p), 0) << "PLAY comes before the welcome card's fade";
    const Json play = ok(p, {{"cmd", "tap"}, {"object", "b_play"}});
    EXPECT_GT(play.value("y", 0.0), 360) << "PLAY sits in the lower half of the screen";
    const Json level = p.send({{"cmd", "waitScene"}, {"scene", "1"}, {"timeout", 0.5}});
    ASSERT_TRUE(level.value("ok", false)) << "PLAY starts level 1 at once: " << level.dump();
    EXPECT_LT(level.value("unscaledTime", 99.0), 2.0) << "not brought by the fade";
    levelOneOpens(p);

    // The player flies up and right; the fight pauses exactly when the hero reaches the mark.
    ok(p, {{"cmd", "stick"}, {"h", 1}, {"v", 1}});
    bool paused = false, atMark = false;
    for (int i = 0; i < 300 && !paused; ++i) {
      ok(p, {{"cmd", "frames"}, {"n", 1}});
      paused = timeScale(p) == 0;
      if (!paused) {
        const DriverProcess::Point hero = p.at("/HERO/_BodyMain");
        ASSERT_FALSE(atMark) << "a whole frame at the mark without a pause";
        atMark = hero.x > -25 && hero.y > 2;
        ASSERT_FALSE(shown(p, "Enemy1")) << "the opponent appeared before the pause";
      }
    }
    ASSERT_TRUE(paused) << "the hero never reached the mark in 5 s";
    ok(p, {{"cmd", "stick"}, {"h", 0}, {"v", 0}});
    const DriverProcess::Point hero = p.at("/HERO/_BodyMain");
    EXPECT_GT(hero.x, -25);
    EXPECT_GT(hero.y, 2);
    EXPECT_TRUE(shown(p, "Enemy1")) << "the opponent enters";
    EXPECT_FALSE(shown(p, "ARROW_move"));
    EXPECT_FALSE(shown(p, "tutorial1"));

    // The camera shows the opponent, comes back, and the hint bubble opens; a tap before its sign
    // shows does nothing.
    const Json hint = ok(p, {{"cmd", "waitFor"}, {"object", "tutorial2"}, {"timeout", 4}});
    EXPECT_FALSE(shown(p, "tapToContin"));
    ok(p, {{"cmd", "tapAt"}, {"x", 640}, {"y", 300}});
    EXPECT_EQ(timeScale(p), 0) << "the tap before the sign is ignored";
    EXPECT_TRUE(shown(p, "tutorial2"));
    const Json sign = ok(p, {{"cmd", "waitFor"}, {"object", "tapToContin"}, {"timeout", 4}});
    EXPECT_NEAR(sign.value("unscaledTime", 0.0) - hint.value("unscaledTime", 0.0), 2.5, 0.1);
    ok(p, {{"cmd", "tapAt"}, {"x", 640}, {"y", 300}});
    EXPECT_EQ(timeScale(p), 1) << "the fight goes on";
    EXPECT_FALSE(shown(p, "tutorial2"));
    EXPECT_EQ(tutorialStep(p), 5);
  }

  // After the lesson the player wins level 1 with the weapon the first start gave, goes on from
  // the victory panel, and level 2 opens with its own lesson.
  void winLevelOneAndReachLevelTwo(DriverProcess& p) {
    namespace moves = rb::test::moves;
    int sweep = 1;
    double leg = 0;
    for (double t = 0; t < 120 && p.exists("Enemy1/_BodyMain"); t += 0.05) {
      ASSERT_TRUE(p.exists("HERO/_BodyMain")) << "the player fell after " << t << " s";
      if (!moves::holdsWeapon(p)) {
        ASSERT_TRUE(moves::arm(p)) << "armed again within 20 seconds";
      }
      moves::swoop(p, p.at("Enemy1/_BodyMain"), sweep, leg, 0.05);
      ok(p, {{"cmd", "seconds"}, {"s", 0.05}});
    }
    ASSERT_FALSE(p.exists("Enemy1/_BodyMain")) << "the opponent fell within 120 s";
    ok(p, {{"cmd", "stick"}, {"h", 0}, {"v", 0}});
    ok(p, {{"cmd", "frames"}, {"n", 2}});
    EXPECT_EQ(p.pref("StoryLevel")["value"], "2");
    // A bonus chest may come before the panel; the player closes it.
    for (const auto& [dialog, close] : {std::pair{"ChestOpenInGame(Clone)", "b_destroyParent"},
                                        std::pair{"ChestOpenScrollInGame(Clone)", "b_destroyParent2"}}) {
      if (shown(p, dialog) && ok(p, {{"cmd", "waitFor"}, {"object", close}, {"timeout", 3}}).value("ok", false))
        ok(p, {{"cmd", "tap"}, {"object", close}});
    }
    ASSERT_TRUE(ok(p, {{"cmd", "waitFor"}, {"object", "b_nextLevel"}, {"timeout", 6}}).value("ok", false));
    ok(p, {{"cmd", "seconds"}, {"s", 4.5}});  // the panel shows its rewards
    ok(p, {{"cmd", "tap"}, {"object", "b_nextLevel"}});
    const Json level = p.send({{"cmd", "waitScene"}, {"scene", "2"}, {"timeout", 3}});
    ASSERT_TRUE(level.value("ok", false)) << level.dump();
    ok(p, {{"cmd", "frames"}, {"n", 2}});
    const Json tutorial = p.send({{"cmd", "find"}, {"component", "TUTORIAL2"}})["objects"];
    ASSERT_EQ(tutorial.size(), 1u) << tutorial.dump();
    const std::string camera = tutorial[0]["path"];
    EXPECT_EQ(p.field(camera, "TUTORIAL2", "step")["value"], 0);
    EXPECT_FALSE(shown(p, "ButtonReleaseWeap")) << "the release control waits for its lesson";
    ok(p, {{"cmd", "seconds"}, {"s", 0.8}});
    EXPECT_EQ(p.field(camera, "TUTORIAL2", "step")["value"], 1);
    EXPECT_TRUE(shown(p, "tutorial1")) << "the first hint of level 2";
    EXPECT_EQ(timeScale(p), 0) << "the lesson holds the fight";
    EXPECT_FALSE(shown(p, "BOT")) << "the opponent waits for the marked weapon";
  }

  // Nothing touched: the welcome card fades into level 1; the next menu visit has no card.
  void waitForTheFade(DriverProcess& p) {
    splashThenFirstMenu(p);
    const double menuAt = p.send({{"cmd", "time"}}).value("unscaledTime", 0.0);
    ok(p, {{"cmd", "seconds"}, {"s", 2.9}});
    EXPECT_EQ(fadeAlpha(p), 0) << "the card stays for its 3 s";
    ok(p, {{"cmd", "seconds"}, {"s", 0.6}});
    EXPECT_NEAR(fadeAlpha(p), 0.5, 0.05) << "half way to black";
    EXPECT_EQ(p.send({{"cmd", "time"}})["timeScale"], 1);
    const Json level = p.send({{"cmd", "waitScene"}, {"scene", "1"}, {"timeout", 1}});
    ASSERT_TRUE(level.value("ok", false)) << level.dump();
    EXPECT_NEAR(level.value("unscaledTime", 0.0) - menuAt, 4.0, 3 * kFrame) << "3 s of card, 1 s of fade";
    levelOneOpens(p);

    // Back in the menu later: no card, no fade, every main button works.
    ok(p, {{"cmd", "load"}, {"scene", "MainMenu"}});
    ASSERT_TRUE(ok(p, {{"cmd", "waitScene"}, {"scene", "MainMenu"}, {"timeout", 1}}).value("ok", false));
    ok(p, {{"cmd", "frames"}, {"n", 1}});
    EXPECT_FALSE(p.exists("/tutrialPanel"));
    EXPECT_EQ(ok(p, {{"cmd", "seconds"}, {"s", 5}})["scene"], "MainMenu") << "the menu stays";
    const Json unlocked = p.field("Menu", "Menu", "btnsMain")["value"];
    for (const Json& b : unlocked)
      EXPECT_EQ(p.field(b["ref"], "BoxCollider2D", "enabled")["value"], true) << b.dump();
  }

  fs::path dir_;
};

TEST_F(FirstStart, PressingPlayOpensLevelOneWhoseTutorialPausesTheFightAtTheMark) {
  {
    DriverProcess p = start();
    pressPlayAndFollowTheTutorial(p);
    if (!HasFatalFailure()) winLevelOneAndReachLevelTwo(p);
    p.send({{"cmd", "quit"}});
  }
  reportedOnceEach();
}

TEST_F(FirstStart, WaitingOnTheWelcomeCardFadesIntoLevelOneOnceOnly) {
  {
    DriverProcess p = start();
    waitForTheFade(p);
    p.send({{"cmd", "quit"}});
  }
  reportedOnceEach();
}

}  // namespace
