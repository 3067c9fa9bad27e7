// The training room played through the automation driver of the real executable, one command
// at a time, as a player or a script would: arm, strike, clear the room; or stand still and let
// the computer fighters settle it among themselves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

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

class TrainingRoomSession : public SessionTest {
protected:
  TrainingRoomSession() : SessionTest("rb_room_") {}

  // Writes the profile in a session of its own, as a player's earlier runs would have.
  void prepareProfile(const std::vector<std::pair<std::string, std::string>>& strings,
                      const std::vector<std::pair<std::string, int>>& ints) {
    DriverProcess p(args("Sample", 1));
    ASSERT_TRUE(p.running());
    for (const auto& [key, value] : strings) ASSERT_TRUE(p.send({{"cmd", "setPref"}, {"key", key}, {"string", value}})["ok"]);
    for (const auto& [key, value] : ints) ASSERT_TRUE(p.send({{"cmd", "setPref"}, {"key", key}, {"int", value}})["ok"]);
    p.send({{"cmd", "quit"}});
  }

  static Json field(DriverProcess& p, const std::string& object, const std::string& component, const std::string& name) {
    return p.send({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", name}});
  }
  static bool exists(DriverProcess& p, const std::string& object) {
    return p.send({{"cmd", "object"}, {"name", object}}).value("ok", false);
  }
  // How many objects a find by `by` ("tag", "component") answers with a path under `prefix`.
  static int paths(DriverProcess& p, const std::string& by, const std::string& value, const std::string& prefix,
                   bool activeOnly) {
    Json query = Json::object();
    query["cmd"] = "find";
    query[by] = value;
    const Json answer = p.send(query);
    int n = 0;
    for (const Json& o : answer["objects"])
      if (o["path"].get<std::string>().rfind(prefix, 0) == 0 && (!activeOnly || o["active"].get<bool>())) ++n;
    return n;
  }
  static int activeBars(DriverProcess& p) { return paths(p, "component", "hpBar", "/", true); }

  // The event names in the events file; a line that is not whole JSON fails the test.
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

};

TEST_F(TrainingRoomSession, ThePlayerArmsStrikesEachOpponentDownAndClearsTheRoom) {
  // A steel warhammer, and health skills enough to outlast the opponents' swinging weapons
  // while the script learns nothing from being hit.
  prepareProfile({{"weapon", "7"}, {"7", "20;0;1;0;0;0;0;0;0"}}, {{"maxHp", 40}});
  DriverProcess p(args("TrainingRoom", 3));
  ASSERT_TRUE(p.running());
  // Opponents that stand and take hits: their minds are switched off before they start.
  for (const char* enemy : {"Enemy1", "Enemy2", "Enemy3"})
    ASSERT_TRUE(p.send({{"cmd", "set"}, {"object", std::string(enemy) + "/_BodyMain"}, {"component", "BOT"}, {"field", "enabled"}, {"value", false}})["ok"]);
  EXPECT_EQ(activeBars(p), 4) << "a bar over every fighter";

  ASSERT_TRUE(arm(p)) << "armed within 20 seconds";

  int fallen = 0;
  for (const char* enemy : {"Enemy1", "Enemy2", "Enemy3"}) {
    SCOPED_TRACE(enemy);
    const std::string body = std::string(enemy) + "/_BodyMain";
    int sweep = 1;
    double leg = 0;
    for (double t = 0; t < 90 && exists(p, body); t += 0.05) {
      if (!holdsWeapon(p)) {
        ASSERT_TRUE(arm(p)) << "armed again within 20 seconds; the hero's hp "
                            << field(p, "HERO", "Stats", "hp").dump() << ", stun "
                            << field(p, "HERO/_BodyMain", "Controll", "stun").dump() << ", free weapons "
                            << p.send({{"cmd", "find"}, {"tag", "WeaponFree"}}).dump();
      }
      swoop(p, p.at(body), sweep, leg, 0.05);
      p.send({{"cmd", "seconds"}, {"s", 0.05}});
    }
    ASSERT_FALSE(exists(p, body)) << "struck down within 90 seconds; hp left "
                                  << field(p, enemy, "Stats", "hp").dump();
    ++fallen;
    EXPECT_EQ(field(p, "_MainConfig", "MainConfig", "deathNum")["value"], fallen);
    const std::string root = std::string("/") + enemy + "/";
    EXPECT_EQ(paths(p, "component", "HingeJoint2D", root, false), 0) << "every limb hangs loose";
    EXPECT_GT(paths(p, "tag", "Hero", root, true), 0) << "the loose limbs stay a while";
    p.send({{"cmd", "frames"}, {"n", 1}});
    EXPECT_EQ(activeBars(p), 4 - fallen) << "its bar is gone";
    EXPECT_EQ(field(p, "_MainConfig", "MainConfig", "gameEnd")["value"], fallen == 3);
  }
  p.send({{"cmd", "stick"}, {"h", 0}, {"v", 0}});
  p.send({{"cmd", "frames"}, {"n", 2}});
  EXPECT_TRUE(field(p, "_MainConfig", "MainConfig", "gameEnd")["value"].get<bool>());
  EXPECT_TRUE(exists(p, "HERO/_BodyMain")) << "the player is still standing";
  // The fight's reports are in the events file: its start, once per device the first time, and
  // the win.
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"FirstTimeEvent", "LevelStart", "LevelWin"}));
  p.send({{"cmd", "quit"}});
}

// Nobody touches the stick: the opponents attack whoever is nearest, each other included, and
// the room is settled one way or the other.
TEST_F(TrainingRoomSession, ComputerFightersSettleTheRoomWhileThePlayerStandsStill) {
  for (int seed : {1, 2}) {
    SCOPED_TRACE(seed);
    DriverProcess p(args("TrainingRoom", seed));
    ASSERT_TRUE(p.running());
    double t = 0;
    bool over = false;
    int opponentsHurt = 0;
    for (; t < 600 && !over; t += 10) {
      p.send({{"cmd", "seconds"}, {"s", 10}});
      over = field(p, "_MainConfig", "MainConfig", "gameEnd")["value"].get<bool>();
    }
    EXPECT_TRUE(over) << "settled within 10 minutes";
    for (const char* enemy : {"Enemy1", "Enemy2", "Enemy3"}) {
      const Json hp = field(p, enemy, "Stats", "hp");
      if (!hp.value("ok", false) || hp["value"].get<double>() < 100) ++opponentsHurt;
    }
    EXPECT_GE(opponentsHurt, 2) << "the computer fighters fought, not only the player";
    const int deaths = field(p, "_MainConfig", "MainConfig", "deathNum")["value"].get<int>();
    EXPECT_EQ(deaths == 3, exists(p, "HERO/_BodyMain")) << "a win leaves the player up, a loss does not";
    p.send({{"cmd", "quit"}});
  }
}


// The game killed in the middle of a fight loses nothing it had reported, and the next fight
// starts from the same profile: its start is reported again, the first-time event is not.
TEST_F(TrainingRoomSession, AFightKilledHalfwayLeavesTheEventsFileAndTheProfileWhole) {
  {
    DriverProcess p(args("TrainingRoom", 4));
    ASSERT_TRUE(p.running());
    EXPECT_TRUE(p.send({{"cmd", "seconds"}, {"s", 8}})["ok"]);
    p.kill();
  }
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"FirstTimeEvent", "LevelStart"}));
  DriverProcess p(args("TrainingRoom", 5));
  ASSERT_TRUE(p.running());
  EXPECT_EQ(p.send({{"cmd", "pref"}, {"key", "Gameplay"}})["value"], 1);
  EXPECT_EQ(p.send({{"cmd", "pref"}, {"key", "numLvlPlayer"}})["value"], 2) << "both fights counted";
  p.send({{"cmd", "frames"}, {"n", 1}});
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"FirstTimeEvent", "LevelStart", "LevelStart"}));
  p.send({{"cmd", "quit"}});
}

}  // namespace
