// The shop's chests through the automation driver of the real executable, by taps: each opens
// the menu's chest, pays once after it opens, takes every tap while it is open and closes on OK.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DriverProcess.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using rb::test::DriverProcess;

const std::vector<std::string> kResources = {"wood", "iron", "rock", "powder", "lava", "diamond"};

TEST(ShopChestsSession, EachChestOpensPaysOnceAndClosesOnOk) {
  const fs::path dir = fs::temp_directory_path() / ("rb_shop_chests_session_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  DriverProcess p({RAGBLADE_BINARY, "--drive", "--scene", "MainMenu", "--seed", "4", "--profile",
                   (dir / "profile.db").string(), "--now", "2026-03-01T12:00:00", "--set",
                   "analytics.path=" + (dir / "events.jsonl").string()});
  auto ok = [&](const Json& c) {
    const Json a = p.send(c);
    EXPECT_TRUE(a.value("ok", false)) << c.dump() << " -> " << a.dump();
    return a;
  };
  auto num = [&](const std::string& key) {
    const Json v = ok({{"cmd", "pref"}, {"key", key}})["value"];
    return v.is_number() ? v.get<int>() : 0;
  };
  auto text = [&](const std::string& key) {
    const Json v = ok({{"cmd", "pref"}, {"key", key}})["value"];
    return v.is_string() ? v.get<std::string>() : std::string();
  };
  auto tap = [&](const std::string& object) { ok({{"cmd", "tap"}, {"object", object}}); };
  auto present = [&](const std::string& name) { return !ok({{"cmd", "find"}, {"name", name}})["objects"].empty(); };
  auto tabMarkerX = [&] { return ok({{"cmd", "object"}, {"name", "bg_buttonMain"}})["object"]["position"][0].get<double>(); };
  const std::string chest = "ChestOpen(Clone)";
  const std::string offers = "/Menu/ShopPage/ShopMenu/ChestsSection/";

  // The first start, its daily package closed; then the menu as a returning player finds it.
  ok({{"cmd", "frames"}, {"n", 3}});
  tap("/DailyReward/b_destroyParent2");
  ok({{"cmd", "load"}, {"scene", "MainMenu"}});
  ok({{"cmd", "frames"}, {"n", 3}});
  ok({{"cmd", "setPref"}, {"key", "gem"}, {"int", 30}});
  tap("b_shop");
  tap("b_chests");

  // The free chest: a random weapon of catalogue 0 to 14, once a day.
  const int day = num("FreeChest");
  tap(offers + "FreeChest/b_shopItem");
  ASSERT_TRUE(present(chest)) << "the chest opens";
  EXPECT_EQ(text("items"), "1") << "nothing is paid before it opens";
  ok({{"cmd", "seconds"}, {"s", 1.7}});
  EXPECT_EQ(text("items"), "1;2");
  const std::string record = text("2");
  const int weapon = std::stoi(record.substr(0, record.find(';')));
  EXPECT_GE(weapon, 0);
  EXPECT_LT(weapon, 15);
  EXPECT_EQ(record.substr(record.find(';')), ";0;0;0;0;0;0;0;0");
  EXPECT_NE(num("FreeChest"), day) << "today's free chest is taken";
  // The menu under the chest takes no taps while it is open.
  const double marker = tabMarkerX();
  tap("b_items");
  EXPECT_EQ(tabMarkerX(), marker) << "the Items tab stayed shut";
  tap("/" + chest + "/GetWeapon/b_destroyParent");
  ok({{"cmd", "frames"}, {"n", 1}});
  EXPECT_FALSE(present(chest)) << "OK closes it";
  ok({{"cmd", "seconds"}, {"s", 1}});
  EXPECT_EQ(text("items"), "1;2") << "paid once";

  // The resource chest: 25 gems; each crafting resource drawn up to 85, at least half of it.
  std::vector<int> before;
  for (const std::string& r : kResources) before.push_back(num(r));
  tap(offers + "ResourceChest/b_shopItem");
  EXPECT_EQ(num("gem"), 5);
  ok({{"cmd", "seconds"}, {"s", 1.7}});
  for (size_t i = 0; i < kResources.size(); ++i) {
    const int gain = num(kResources[i]) - before[i];
    EXPECT_GE(gain, 42) << kResources[i];
    EXPECT_LE(gain, 85) << kResources[i];
    // The box shows what was paid, and no tripled figure: a chest has no tripling video.
    const std::string cell = "/" + chest + "/GetResorces/Rows/Cell_" + kResources[i] + "/" + kResources[i];
    EXPECT_EQ(ok({{"cmd", "get"}, {"object", cell}, {"component", "TextMesh"}, {"field", "text"}})["value"],
              std::to_string(gain));
    EXPECT_FALSE(present(kResources[i] + "2")) << kResources[i];
  }
  tap("/" + chest + "/GetResorces/b_destroyParent");
  ok({{"cmd", "frames"}, {"n", 1}});
  EXPECT_FALSE(present(chest));

  // The steel chest costs 60 gems: with 5 nothing opens and nothing is taken.
  tap(offers + "SteelChest/b_shopItem");
  ok({{"cmd", "frames"}, {"n", 2}});
  EXPECT_FALSE(present(chest));
  EXPECT_EQ(num("gem"), 5);

  p.send({{"cmd", "quit"}});
  fs::remove_all(dir);
}

}  // namespace
