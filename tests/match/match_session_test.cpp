// Whole matches through the automation driver of the real executable, in the training room on
// the fight scaffold: a story victory won by play with its bonus chest, caption, rewards and
// the next level 1.6 s after the tap; a survival run lost after two kills; and the pause.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DriverProcess.h"
#include "PlayerMoves.h"
#include "SessionTest.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using rb::test::DriverProcess;
using rb::test::SessionTest;
using rb::test::moves::arm;
using rb::test::moves::holdsWeapon;
using rb::test::moves::swoop;

// A position with x and y only. The zero default is also what at() returns for an object the
// driver cannot find, so a missing object reads as one at the origin.
struct Vec {
  double x = 0, y = 0;
};

// Each test starts the game as a process of its own and steers it by JSON commands sent one at a
// time. Game time moves on by the seconds and frames a test asks for, and state is read back
// through the helpers below. Tests that fight first write a profile, then play in a second
// process, and quit it at the end.
class MatchSession : public SessionTest {
protected:
  MatchSession() : SessionTest("rb_match_") {}

  // A steel warhammer and health enough to outlast the opponents, as earlier runs would leave.
  void prepareProfile(const std::string& storyLevel) {
    // The profile is written by a process of its own, which is told to quit before the test starts
    // the one it plays in. The values reach that second process only through what this one stored.
    DriverProcess p(args("Sample", 1));
    ASSERT_TRUE(p.running());
    // The weapon pref names a record rather than a weapon: "7" is the key, and the record stored
    // under it begins with the weapon's index, 20.
    for (auto [k, v] : std::vector<std::pair<const char*, std::string>>{{"weapon", "7"}, {"7", "20;0;1;0;0;0;0;0;0"}, {"StoryLevel", storyLevel}})
      ASSERT_TRUE(p.send({{"cmd", "setPref"}, {"key", k}, {"string", v}})["ok"]);
    // Health is an int pref, so it is sent under "int" and stays outside the loop of string prefs
    // above.
    ASSERT_TRUE(p.send({{"cmd", "setPref"}, {"key", "maxHp"}, {"int", 40}})["ok"]);
    p.send({{"cmd", "quit"}});
  }
  // Returns the driver's whole answer, not just the value, so that a caller can check "ok" first,
  // as text() does, or go straight to "value".
  static Json field(DriverProcess& p, const std::string& object, const std::string& component, const std::string& name) {
    return p.send({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", name}});
  }
  // An answer that carries no "ok" counts as a refusal, so a mistyped object or field fails the
  // caller's assertion.
  static bool set(DriverProcess& p, const std::string& object, const std::string& component, const std::string& name, const Json& v) {
    return p.send({{"cmd", "set"}, {"object", object}, {"component", component}, {"field", name}, {"value", v}}).value("ok", false);
  }
  // A pref that is absent or not a number reads as 0, which lets a test take a starting balance
  // from a fresh profile. Prefs stored as strings need prefText() instead.
  static int pref(DriverProcess& p, const std::string& key) {
    const Json v = p.send({{"cmd", "pref"}, {"key", key}})["value"];
    return v.is_number() ? v.get<int>() : 0;
  }
  // The counterpart for prefs kept as strings, such as StoryLevel; a number reads as empty text
  // here.
  static std::string prefText(DriverProcess& p, const std::string& key) {
    const Json v = p.send({{"cmd", "pref"}, {"key", key}})["value"];
    return v.is_string() ? v.get<std::string>() : "";
  }
  // The tests use this as "present and switched on": Joystick counts as gone while the pause hides
  // it and is found again after the resume.
  static bool exists(DriverProcess& p, const std::string& object) {
    return p.send({{"cmd", "object"}, {"name", object}}).value("ok", false);
  }
  static Vec at(DriverProcess& p, const std::string& object) {
    const Json o = p.send({{"cmd", "object"}, {"name", object}});
    if (!o.value("ok", false)) return {};
    return {o["object"]["position"][0].get<double>(), o["object"]["position"][1].get<double>()};
  }
  static std::vector<std::string> components(DriverProcess& p, const std::string& object) {
    std::vector<std::string> out;
    const Json answer = p.send({{"cmd", "object"}, {"name", object}});
    for (const Json& c : answer["object"]["components"]) out.push_back(c["type"].get<std::string>());
    return out;
  }
  // The "?" for an unreadable text can never equal an expected amount, so a missing label shows up
  // as an ordinary mismatch.
  static std::string text(DriverProcess& p, const std::string& object) {
    const Json v = field(p, object, "TextMesh", "text");
    return v.value("ok", false) ? v["value"].get<std::string>() : "?";
  }
  // Swoops back and forth through the opponent so the trailing weapon strikes it on each pass,
  // until it falls; false after 90 seconds.
  static bool strikeDown(DriverProcess& p, const std::string& root) {
    const std::string body = root + "/_BodyMain";
    int sweep = 1;
    double leg = 0;
    // Each pass adds the same 0.05 that it asks the driver to play, so the limit is 90 seconds of
    // game time, at most about 1800 passes, whatever the speed of the machine. Time spent in arm()
    // is not counted.
    for (double t = 0; t < 90 && exists(p, body); t += 0.05) {
      // The hero can lose the weapon in the middle of a fight. It is picked up again before the
      // next swoop, and a failure to do so ends the attempt at once.
      if (!holdsWeapon(p) && !arm(p)) return false;
      // The opponent's position is asked for on every pass because blows move it. sweep and leg
      // are declared outside the loop so that their values last from one pass to the next.
      swoop(p, p.at(body), sweep, leg, 0.05);
      p.send({{"cmd", "seconds"}, {"s", 0.05}});
    }
    // Centres the stick so that no direction from the last swoop stays held while the test goes
    // on.
    p.send({{"cmd", "stick"}, {"h", 0}, {"v", 0}});
    return !exists(p, body);
  }
  // Opponents that stand and take hits: their minds are off before they start.
  static void standStill(DriverProcess& p) {
    // Has to run before the test asks for any seconds or frames, so it comes straight after the
    // process is up.
    for (const char* enemy : {"Enemy1", "Enemy2", "Enemy3"})
      ASSERT_TRUE(set(p, std::string(enemy) + "/_BodyMain", "BOT", "enabled", false));
  }
  // Finds the scene list from the binary's own place, two directories above the one that holds it,
  // so the working directory does not matter.
  static bool listed(const std::string& scene) {
    std::ifstream f(fs::path(RAGBLADE_BINARY).parent_path() / ".." / ".." / "assets" / "scenes.json");
    // With exceptions turned off, a missing or broken file gives a discarded value, which is
    // answered as "not listed".
    const Json j = Json::parse(f, nullptr, false);
    if (j.is_discarded()) return false;
    const auto& s = j["scenes"];
    return std::find(s.begin(), s.end(), scene) != s.end();
  }

};

TEST_F(MatchSession, AStoryVictoryWonByPlayPaysShowsItsPanelAndGoesOnToTheNextLevel) {
  prepareProfile("10");
  DriverProcess p(args("TrainingRoom", 3));
  ASSERT_TRUE(p.running());
  standStill(p);
  // The room played as story level 10 won by its first kill, with the scroll chest before the
  // panel as the bonus levels show it.
  ASSERT_TRUE(set(p, "_MainConfig", "MainConfig", "StoryMode", true));
  ASSERT_TRUE(set(p, "_MainConfig", "MainConfig", "deathForWin", 1));
  ASSERT_TRUE(set(p, "_MainConfig", "MainConfig", "victoryMainPrefab", "/FightScaffold/FightCamera/ScrollBonus/Dialog"));
  // The fight's pay is measured as a difference, so the balance has to be read before the first
  // blow.
  const int goldBefore = pref(p, "gold");
  ASSERT_TRUE(arm(p)) << "armed within 20 seconds";
  ASSERT_TRUE(strikeDown(p, "Enemy1")) << "struck down by play within 90 seconds";
  p.send({{"cmd", "frames"}, {"n", 2}});
  ASSERT_TRUE(field(p, "_MainConfig", "MainConfig", "gameEnd")["value"].get<bool>());

  // Progress and pay are stored at the kill itself, before the chest or the panel is closed: level
  // "10" has already become "11" here.
  EXPECT_EQ(prefText(p, "StoryLevel"), "11");
  EXPECT_EQ(pref(p, "showOnline"), 1);
  EXPECT_EQ(pref(p, "lastWin"), 1);
  const int gold = pref(p, "gold") - goldBefore;
  // Checked as a range whose top is twice its bottom; the exact amount is kept for comparison with
  // the panel's text further down.
  EXPECT_GE(gold, 1550);
  EXPECT_LE(gold, 3100);
  // Read outright, without a balance from before, which relies on the prepared profile holding no
  // gems.
  const int gems = pref(p, "gem");
  EXPECT_GE(gems, 4);
  EXPECT_LE(gems, 8);

  // The chest comes first; closing it shows the victory panel with the caption.
  ASSERT_TRUE(p.send({{"cmd", "waitFor"}, {"object", "ChestOpenScrollInGame(Clone)"}, {"timeout", 2}})["ok"]);
  // The closing button comes later than the chest itself, so it gets a wait of its own.
  ASSERT_TRUE(p.send({{"cmd", "waitFor"}, {"object", "b_destroyParent2"}, {"timeout", 2}})["ok"]);
  EXPECT_FALSE(exists(p, "victoryMainPrefab")) << "held back behind the chest";
  ASSERT_TRUE(p.send({{"cmd", "tap"}, {"object", "b_destroyParent2"}})["ok"]);
  p.send({{"cmd", "frames"}, {"n", 1}});
  ASSERT_TRUE(exists(p, "victoryMainPrefab"));
  const auto caption = components(p, "t_onlineUnlocked");
  EXPECT_NE(std::find(caption.begin(), caption.end(), "textOnlineUnlocked"), caption.end());
  // The amounts appear 4.1 + 0.85 = 4.95 s after the panel, so 5.2 s leaves a quarter of a second
  // to spare.
  p.send({{"cmd", "seconds"}, {"s", 5.2}});
  EXPECT_EQ(text(p, "gold"), std::to_string(gold)) << "the rewards box shows what was paid";
  EXPECT_EQ(text(p, "gold2"), std::to_string(3 * gold));
  EXPECT_EQ(text(p, "gem"), std::to_string(gems));
  p.send({{"cmd", "screenshot"}, {"path", (dir_ / "victory.png").string()}});

  ASSERT_TRUE(p.send({{"cmd", "tap"}, {"object", "b_nextLevel"}})["ok"]);
  const double tapped = p.send({{"cmd", "time"}})["time"].get<double>();
  p.send({{"cmd", "seconds"}, {"s", 1.45}});
  // Zero frames move nothing on; the command is sent only for the scene name in its answer.
  EXPECT_EQ(p.send({{"cmd", "frames"}, {"n", 0}})["scene"], "TrainingRoom") << "not before 1.6 s";
  const std::string next = listed("11") ? "11" : "MainMenu";  // the menu while level 11 is not built
  const Json loaded = p.send({{"cmd", "waitScene"}, {"scene", next}, {"timeout", 1}});
  ASSERT_TRUE(loaded["ok"]) << loaded.dump();
  // Both times come from the game's clock, which has to run on through the scene change for this
  // difference to mean anything.
  const double after = loaded["time"].get<double>() - tapped;
  EXPECT_GT(after, 1.55);
  EXPECT_LT(after, 1.7);
  p.send({{"cmd", "quit"}});
}

TEST_F(MatchSession, ASurvivalRunLostAfterTwoKillsPaysForThemAndKeepsTheRecord) {
  prepareProfile("1");
  DriverProcess p(args("TrainingRoom", 4));
  ASSERT_TRUE(p.running());
  standStill(p);
  ASSERT_TRUE(set(p, "_MainConfig", "MainConfig", "survival", true));
  // Set far out of reach so that two kills cannot end the run as a victory.
  ASSERT_TRUE(set(p, "_MainConfig", "MainConfig", "deathForWin", 1000));
  ASSERT_TRUE(arm(p));
  ASSERT_TRUE(strikeDown(p, "Enemy1"));
  ASSERT_TRUE(strikeDown(p, "Enemy2"));
  EXPECT_EQ(field(p, "_MainConfig", "MainConfig", "deathNum")["value"], 2);
  // Read after both kills, so the difference below is only what the defeat pays.
  const int goldBefore = pref(p, "gold");
  // The fall itself is not what is tested here: the hero takes a blow it cannot survive.
  ASSERT_TRUE(p.send({{"cmd", "call"}, {"object", "HERO"}, {"component", "Stats"}, {"op", "DoDamage"}, {"args", {1000, 0}}})["ok"]);
  p.send({{"cmd", "frames"}, {"n", 2}});
  EXPECT_TRUE(exists(p, "defeatMainPrefab"));
  EXPECT_EQ(pref(p, "lastWin"), 0);
  // The profile holds no earlier record, so the two kills counted in deathNum become the record.
  EXPECT_EQ(pref(p, "SurvDeath"), 2);
  const int gold = pref(p, "gold") - goldBefore;
  EXPECT_GE(gold, 450);
  EXPECT_LE(gold, 900);
  EXPECT_GE(pref(p, "gem"), 1);
  EXPECT_LE(pref(p, "gem"), 2);
  for (const char* k : {"wood", "rock", "iron", "powder", "lava", "diamond"}) {
    EXPECT_GE(pref(p, k), 6) << k;
    EXPECT_LE(pref(p, k), 12) << k;
  }
  p.send({{"cmd", "seconds"}, {"s", 5.2}});
  EXPECT_EQ(text(p, "gold"), std::to_string(gold));
  p.send({{"cmd", "screenshot"}, {"path", (dir_ / "defeat.png").string()}});
  p.send({{"cmd", "quit"}});
}

TEST_F(MatchSession, EscPausesTheFightTimeStandsStillAndItResumes) {
  DriverProcess p(args("TrainingRoom", 2));
  ASSERT_TRUE(p.running());
  p.send({{"cmd", "seconds"}, {"s", 1}});
  // The press and the release each get a frame, so the game sees the key go up before the next
  // call presses it again.
  auto esc = [&] {
    p.send({{"cmd", "key"}, {"key", "Escape"}, {"down", true}});
    p.send({{"cmd", "frames"}, {"n", 1}});
    p.send({{"cmd", "key"}, {"key", "Escape"}, {"down", false}});
    p.send({{"cmd", "frames"}, {"n", 1}});
  };
  esc();
  Json t = p.send({{"cmd", "time"}});
  EXPECT_EQ(t["timeScale"], 0);
  const Vec hero = at(p, "HERO/_BodyMain");
  // Two seconds are asked for while the scale is 0; the clock and the hero must come back exactly
  // equal, with no tolerance.
  p.send({{"cmd", "seconds"}, {"s", 2}});
  EXPECT_EQ(p.send({{"cmd", "time"}})["time"], t["time"]) << "time stands still";
  const Vec still = at(p, "HERO/_BodyMain");
  EXPECT_EQ(still.x, hero.x);
  EXPECT_EQ(still.y, hero.y);
  EXPECT_FALSE(exists(p, "Joystick")) << "the controls are hidden";
  p.send({{"cmd", "screenshot"}, {"path", (dir_ / "pause.png").string()}});

  // The menu's resume button, tapped where the player sees it.
  ASSERT_TRUE(p.send({{"cmd", "tap"}, {"object", "/FightScaffold/FightCamera/pauseMenu/b_play"}})["ok"]);
  t = p.send({{"cmd", "time"}});
  EXPECT_EQ(t["timeScale"], 1);
  EXPECT_TRUE(exists(p, "Joystick"));
  p.send({{"cmd", "seconds"}, {"s", 0.5}});
  // Half a second was played; the 0.1 s of slack keeps frame rounding out of the result.
  EXPECT_GT(p.send({{"cmd", "time"}})["time"].get<double>(), t["time"].get<double>() + 0.4);

  esc();
  EXPECT_EQ(p.send({{"cmd", "time"}})["timeScale"], 0);
  esc();
  EXPECT_EQ(p.send({{"cmd", "time"}})["timeScale"], 1) << "Esc resumes too";
  p.send({{"cmd", "quit"}});
}

}  // namespace
