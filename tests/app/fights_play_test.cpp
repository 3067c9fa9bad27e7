// Fight scenes played to their end through the real executable, steering the player with the
// driver's stick as a player would: story level "1" won by the player's weapon, and a survival
// run in "1Survival" fought until the player falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DriverProcess.h"
#include "PlayerMoves.h"
#include "SessionTest.h"

namespace rb::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Point = DriverProcess::Point;
using moves::arm;
using moves::holdsWeapon;
using moves::opponents;
using moves::swoop;

class FightPlay : public SessionTest {
protected:
  FightPlay() : SessionTest("rb_play_") {}

  // A player who has played before: the menu left the story level and an equipped iron-age
  // weapon item in the profile.
  void preparePlayer() {
    DriverProcess p(args("Sample", 1));
    ASSERT_TRUE(p.running());
    ASSERT_TRUE(p.send({{"cmd", "setPref"}, {"key", "StoryLevel"}, {"string", "1"}})["ok"]);
    ASSERT_TRUE(p.send({{"cmd", "setPref"}, {"key", "weapon"}, {"string", "7"}})["ok"]);
    ASSERT_TRUE(p.send({{"cmd", "setPref"}, {"key", "7"}, {"string", "20;0;1;0;0;0;0;0;0"}})["ok"]);
    p.send({{"cmd", "quit"}});
  }
  std::vector<std::string> eventNames() const {
    std::ifstream file(dir_ / "events.jsonl");
    std::vector<std::string> names;
    for (std::string line; std::getline(file, line);) {
      const Json e = Json::parse(line, nullptr, false);
      EXPECT_FALSE(e.is_discarded()) << "a whole line: " << line;
      names.push_back(e.is_discarded() ? "" : e.value("name", ""));
    }
    return names;
  }

  static int intField(DriverProcess& p, const char* field) {
    return p.field("_MainConfig", "MainConfig", field)["value"].get<int>();
  }

};

TEST_F(FightPlay, StoryLevelOneIsWonByThePlayersWeapon) {
  preparePlayer();
  DriverProcess p(args("1", 2));
  ASSERT_TRUE(p.running());
  p.send({{"cmd", "frames"}, {"n", 2}});
  EXPECT_EQ(p.field("Caption", "TextMesh", "text")["value"], "LEVEL 1");
  ASSERT_TRUE(holdsWeapon(p)) << "the equipped item hangs from the player at the start";
  // The level's tutorial: the opponent waits until the player has flown to the marked place;
  // then the fight pauses while the hint shows, and a tap after the sign goes on.
  EXPECT_TRUE(opponents(p).empty());
  for (double flown = 0; flown < 20 && p.send({{"cmd", "timeScale"}})["timeScale"] != 0; flown += 0.05) {
    const auto hero = p.at("HERO/_BodyMain");
    const double dx = -21 - hero.x, dy = 4.5 - hero.y, d = std::max(std::hypot(dx, dy), 0.001);
    p.send({{"cmd", "stick"}, {"h", dx / d}, {"v", dy / d}});
    p.send({{"cmd", "seconds"}, {"s", 0.05}});
  }
  p.send({{"cmd", "stick"}, {"h", 0}, {"v", 0}});
  ASSERT_EQ(p.send({{"cmd", "timeScale"}})["timeScale"], 0) << "the player reached the mark";
  p.send({{"cmd", "seconds"}, {"s", 6.3}});  // the camera's tour and the sign, in real time
  p.send({{"cmd", "tapAt"}, {"x", 640}, {"y", 200}});
  p.send({{"cmd", "frames"}, {"n", 2}});
  ASSERT_EQ(p.send({{"cmd", "timeScale"}})["timeScale"], 1) << "the tap after the sign resumes the fight";
  ASSERT_EQ(opponents(p), std::vector<std::string>{"/Enemy1/_BodyMain"});

  const double startHp = p.field("Enemy1", "Stats", "hp")["value"].get<double>();
  int sweep = 1;
  double leg = 0, t = 0;
  for (; t < 120 && p.exists("Enemy1/_BodyMain"); t += 0.05) {
    ASSERT_TRUE(p.exists("HERO/_BodyMain")) << "the player fell after " << t << " s";
    if (!holdsWeapon(p)) {
      ASSERT_TRUE(arm(p)) << "armed again within 20 seconds";
    }
    swoop(p, p.at("Enemy1/_BodyMain"), sweep, leg, 0.05);
    p.send({{"cmd", "seconds"}, {"s", 0.05}});
  }
  ASSERT_FALSE(p.exists("Enemy1/_BodyMain")) << "the opponent fell within 120 s; hp " << startHp << " -> "
                                             << p.field("Enemy1", "Stats", "hp").dump();
  p.send({{"cmd", "stick"}, {"h", 0}, {"v", 0}});
  p.send({{"cmd", "frames"}, {"n", 2}});
  EXPECT_EQ(intField(p, "deathNum"), 1);
  EXPECT_TRUE(p.field("_MainConfig", "MainConfig", "gameEnd")["value"].get<bool>());
  EXPECT_TRUE(p.exists("HERO/_BodyMain")) << "the player is still standing";
  EXPECT_EQ(p.pref("lastWin")["value"], 1);
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"FirstTimeEvent", "LevelStart", "LevelWin"}));
  p.send({{"cmd", "quit"}});
}

// The player fights for a minute, then drops its weapon and lets the opponents finish the run. Each
// kill brings exactly one new opponent, the counter on screen follows the kills, and the end
// is a defeat with the kill count kept.
TEST_F(FightPlay, ASurvivalRunCountsItsKillsAndEndsWhenThePlayerFalls) {
  preparePlayer();
  DriverProcess p(args("1Survival", 3));
  ASSERT_TRUE(p.running());
  p.send({{"cmd", "frames"}, {"n", 2}});
  ASSERT_EQ(opponents(p).size(), 1u) << "the run opens with one opponent";
  EXPECT_EQ(p.field("t_death", "TextMesh", "text")["value"], "0");

  int sweep = 1, kills = 0;
  double leg = 0, t = 0;
  for (; t < 300 && p.exists("HERO/_BodyMain"); t += 0.05) {
    const std::vector<std::string> bots = opponents(p);
    const bool fighting = t < 60;
    if (fighting && !bots.empty()) {
      if (!holdsWeapon(p) && !arm(p)) continue;
      swoop(p, p.at(bots.front()), sweep, leg, 0.05);
    } else if (!bots.empty()) {
      // Worn out: the player lets go of its weapon, as the release button does, and walks
      // into the opponent.
      if (holdsWeapon(p)) p.send({{"cmd", "call"}, {"object", "HERO/_BodyMain"}, {"component", "Controll"}, {"op", "ReleaseWeapon"}, {"args", Json::array()}});
      const Point hero = p.at("HERO/_BodyMain"), bot = p.at(bots.front());
      const double d = std::max(std::hypot(bot.x - hero.x, bot.y - hero.y), 0.001);
      p.send({{"cmd", "stick"}, {"h", (bot.x - hero.x) / d}, {"v", (bot.y - hero.y) / d}});
    }
    p.send({{"cmd", "seconds"}, {"s", 0.05}});
    const int now = intField(p, "deathNum");
    if (now != kills && p.exists("HERO/_BodyMain")) {
      SCOPED_TRACE(testing::Message() << "kill " << now << " at " << t << " s");
      p.send({{"cmd", "frames"}, {"n", 2}});
      EXPECT_EQ(opponents(p).size(), 1u) << "one new opponent per kill";
      EXPECT_EQ(p.field("t_death", "TextMesh", "text")["value"], std::to_string(intField(p, "deathNum")));
      kills = intField(p, "deathNum");
    }
  }
  ASSERT_FALSE(p.exists("HERO/_BodyMain")) << "the player fell within 300 s, after " << kills << " kills";
  p.send({{"cmd", "frames"}, {"n", 2}});
  const int final = intField(p, "deathNum");
  EXPECT_GE(final, 1) << "a minute of fighting downs at least the first, weakened opponent";
  EXPECT_TRUE(p.field("_MainConfig", "MainConfig", "gameEnd")["value"].get<bool>());
  EXPECT_EQ(p.pref("lastWin")["value"], 0);
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"FirstTimeEvent", "LevelStart", "LevelFailed"}));
  // The best count is kept by the defeat's bookkeeping: once written it is never below this run.
  const Json best = p.pref("SurvDeath");
  if (!best["type"].is_null()) {
    EXPECT_GE(best["value"].get<int>(), final);
  }
  p.send({{"cmd", "quit"}});
}

}  // namespace
}  // namespace rb::test
