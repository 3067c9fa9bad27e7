// The menu played through the automation driver of the real executable, by taps: a fresh profile
// starts, comes back to the menu, buys a weapon with gems in the shop, equips it and launches a
// story fight; the fight arms the player with that weapon.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DriverProcess.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using rb::test::DriverProcess;

const std::string kSlot = "/Menu/ShopPage/ShopMenu/OffersSection/shopSlot1/weaponSlot";
const std::string kGrid = "/Menu/ItemsPage/ItemMenus/WeaponsSection/itemsView";

class MenuSession : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rb_menu_session_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> args(const std::string& screen, bool window) const {
    std::vector<std::string> a = {RAGBLADE_BINARY, "--drive", "--scene", "MainMenu", "--profile",
                                  (dir_ / "profile.db").string(), "--now", "2026-03-01T12:00:00", "--screen", screen,
                                  "--set", "analytics.path=" + (dir_ / "events.jsonl").string()};
    if (window) a.insert(a.begin() + 2, "--window");
    return a;
  }

  // The whole session; screenshots of each page go to shots (none when empty).
  void playSession(DriverProcess& p, const std::string& shots) {
    auto ok = [&](const Json& c) {
      const Json a = p.send(c);
      EXPECT_TRUE(a.value("ok", false)) << c.dump() << " -> " << a.dump();
      return a;
    };
    auto shot = [&](const std::string& name) {
      if (!shots.empty()) ok({{"cmd", "screenshot"}, {"path", shots + "/" + name + ".png"}});
    };
    auto pref = [&](const std::string& key) { return ok({{"cmd", "pref"}, {"key", key}})["value"]; };

    ok({{"cmd", "frames"}, {"n", 3}});
    ASSERT_EQ(pref("firstStart"), 1) << "the first start ran";
    shot("first_start");
    // Back from the first fight: the main buttons work now. Gems won in fights pay for a weapon.
    ok({{"cmd", "load"}, {"scene", "MainMenu"}});
    ok({{"cmd", "frames"}, {"n", 3}});
    ok({{"cmd", "setPref"}, {"key", "gem"}, {"int", 500}});
    ok({{"cmd", "load"}, {"scene", "MainMenu"}});
    ok({{"cmd", "frames"}, {"n", 3}});
    shot("story");

    ok({{"cmd", "tap"}, {"object", "b_shop"}});
    shot("shop");
    const int offered = pref("weaponShop1").get<int>();
    const int price = ok({{"cmd", "get"}, {"object", kSlot}, {"component", "itemShopWeapon"}, {"field", "price"}})["value"].get<int>();
    ASSERT_LE(price, 500);
    ok({{"cmd", "tap"}, {"object", kSlot + "/b_buyWeap"}});
    EXPECT_EQ(pref("2"), std::to_string(offered) + ";0;0;0;0;0;0;0;0");
    EXPECT_EQ(pref("items"), "1;2");
    EXPECT_EQ(pref("gem"), 500 - price);
    EXPECT_EQ(ok({{"cmd", "get"}, {"object", "DiamondText"}, {"component", "TextMesh"}, {"field", "text"}})["value"],
              std::to_string(500 - price));

    ok({{"cmd", "tap"}, {"object", "b_items"}});
    ok({{"cmd", "tap"}, {"object", kGrid + "/2"}});
    shot("items_selected");
    ok({{"cmd", "tap"}, {"object", "b_equip"}});
    EXPECT_EQ(pref("weapon"), "2");
    ok({{"cmd", "tap"}, {"object", "b_skin"}});
    shot("skins");
    ok({{"cmd", "tap"}, {"object", "b_online"}});
    shot("online");
    ok({{"cmd", "tap"}, {"object", "b_info"}});
    shot("info");

    ok({{"cmd", "tap"}, {"object", "b_story"}});
    ok({{"cmd", "tap"}, {"object", "b_play"}});
    EXPECT_EQ(pref("gameModes"), 1);
    const Json story = p.send({{"cmd", "waitScene"}, {"scene", "1"}, {"timeout", 1}});
    std::string fightScene = "1";
    if (!story.value("ok", false)) {
      // Without story scene "1" in this build the load is refused and the menu stays: say so,
      // then fight in the training room, which arms the player the same way.
      const Json log = ok({{"cmd", "log"}});
      bool refused = false;
      for (const Json& line : log["lines"]) refused |= line.get<std::string>().find("scene \"1\"") != std::string::npos;
      ASSERT_TRUE(refused) << log.dump();
      ASSERT_EQ(ok({{"cmd", "time"}})["ok"], true);
      ok({{"cmd", "tap"}, {"object", "b_arrowLeft"}});
      ok({{"cmd", "tap"}, {"object", "b_play"}});
      fightScene = "TrainingRoom";
      ASSERT_TRUE(p.send({{"cmd", "waitScene"}, {"scene", fightScene}, {"timeout", 2}}).value("ok", false));
    }
    ok({{"cmd", "frames"}, {"n", 5}});
    shot("fight");
    const Json templates =
        ok({{"cmd", "get"}, {"object", "_WeaponCollector"}, {"component", "WeaponCollector"}, {"field", "Weapons"}})["value"];
    ASSERT_LT(offered, static_cast<int>(templates.size()));
    const std::string armed = templates[offered]["prefab"].get<std::string>() + "(Clone)";
    EXPECT_EQ(ok({{"cmd", "get"}, {"object", armed}, {"component", "WeaponMain"}, {"field", "player"}})["value"],
              (Json{{"ref", "/HERO/_BodyMain"}}))
        << "the fight in " << fightScene << " arms the player with the bought weapon";
  }

  fs::path dir_;
};

TEST_F(MenuSession, BuyEquipAndFightWithTheNewWeapon) {
  DriverProcess p(args("1280x720", false));
  playSession(p, "");
  p.send({{"cmd", "quit"}});
}

// The same session in a real window under Xvfb, with a screenshot of each page. Set
// RAGBLADE_MENU_SHOTS to a folder to keep them; without xvfb-run the test is skipped.
TEST_F(MenuSession, TheSameSessionInAWindowAtBothScreenSizes) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const char* keep = std::getenv("RAGBLADE_MENU_SHOTS");
  for (const std::string screen : {"1280x720", "2340x1080"}) {
    SCOPED_TRACE(screen);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path shots = keep ? fs::path(keep) / screen : dir_ / ("shots_" + screen);
    fs::create_directories(shots);
    // A real X window (the tests' own environment asks SDL for its window-less dummy driver).
    std::vector<std::string> a = {"xvfb-run", "-a", "-s", "-screen 0 2400x1200x24", "env", "SDL_VIDEODRIVER=x11"};
    for (const std::string& s : args(screen, true)) a.push_back(s);
    DriverProcess p(a);
    playSession(p, shots.string());
    p.send({{"cmd", "quit"}});
    for (const char* name : {"first_start", "story", "shop", "items_selected", "skins", "online", "info", "fight"})
      EXPECT_GT(fs::file_size(shots / (std::string(name) + ".png")), 10000u) << name;
  }
}

}  // namespace
