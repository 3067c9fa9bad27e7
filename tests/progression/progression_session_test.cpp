// Three days of progression through the automation driver of the real executable, by taps and
// the device clock: the daily package and the calendar's slot on each new day, a crafted weapon,
// a rune upgrade of it and a paid spin of the wheel, with every balance checked in the profile.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DriverProcess.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using rb::test::DriverProcess;

const std::vector<std::string> kResources = {"wood", "iron", "rock", "powder", "lava", "diamond"};

// The daily package: each kind's profile key, the reward component's field for it and the range
// it is drawn from (both ends included).
struct PackageKind {
  const char* key;
  const char* field;
  int lo, hi;
};
const PackageKind kDailyPackage[] = {
    {"gold", "goldGet", 4000, 8000},       {"gem", "gemGet", 25, 25},          {"fireRune", "fireGet", 2, 5},
    {"starRune", "starGet", 2, 5},         {"sunRune", "sunGet", 2, 5},        {"lightningRune", "lightningGet", 2, 5},
    {"waterRune", "waterGet", 2, 5},       {"scrollUpgrade", "scrollGet", 0, 1}, {"wood", "woodGet", 25, 50},
    {"rock", "rockGet", 25, 50},           {"iron", "ironGet", 25, 50},        {"powder", "powderGet", 25, 50},
    {"lava", "lavaGet", 25, 50},           {"diamond", "diamondGet", 25, 50}};
using Balances = std::map<std::string, int>;

TEST(ProgressionSession, ThreeDaysOfCalendarCraftingUpgradeAndWheel) {
  const fs::path dir = fs::temp_directory_path() / ("rb_progression_session_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  DriverProcess p({RAGBLADE_BINARY, "--drive", "--scene", "MainMenu", "--profile", (dir / "profile.db").string(), "--now",
                   "2026-03-01T12:00:00", "--set", "analytics.path=" + (dir / "events.jsonl").string()});
  auto ok = [&](const Json& c) {
    const Json a = p.send(c);
    EXPECT_TRUE(a.value("ok", false)) << c.dump() << " -> " << a.dump();
    return a;
  };
  auto pref = [&](const std::string& key) { return ok({{"cmd", "pref"}, {"key", key}})["value"]; };
  auto num = [&](const std::string& key) {  // an absent key reads 0
    const Json v = pref(key);
    return v.is_number() ? v.get<int>() : 0;
  };
  auto tap = [&](const std::string& object) { ok({{"cmd", "tap"}, {"object", object}}); };
  auto present = [&](const std::string& name) { return !ok({{"cmd", "find"}, {"name", name}})["objects"].empty(); };
  auto balances = [&] {
    Balances out;
    for (const PackageKind& k : kDailyPackage) out[k.key] = num(k.key);
    return out;
  };
  // The package a panel's reward component drew, each amount checked against its range, added to
  // `into`; then the player closes the panel.
  auto takePackage = [&](const std::string& panel, Balances& into) {
    SCOPED_TRACE(panel);
    ASSERT_TRUE(present(panel));
    for (const PackageKind& k : kDailyPackage) {
      const Json v = ok({{"cmd", "get"}, {"object", panel}, {"component", "GetResources"}, {"field", k.field}})["value"];
      ASSERT_TRUE(v.is_number()) << k.field;
      EXPECT_GE(v.get<int>(), k.lo) << k.key;
      EXPECT_LE(v.get<int>(), k.hi) << k.key;
      into[k.key] += v.get<int>();
    }
    tap("/" + panel + "/b_destroyParent2");
    ok({{"cmd", "frames"}, {"n", 1}});
    EXPECT_FALSE(present(panel)) << "closed";
  };
  // A new day: the menu pays the daily package at once; the calendar's slot is collected (a
  // package on slots other than 5 and 10) and every balance is the old one plus both packages.
  auto newDay = [&](const std::string& when, int slot) {
    SCOPED_TRACE(when);
    Balances expected = balances();
    ok({{"cmd", "clock"}, {"now", when}});
    ok({{"cmd", "load"}, {"scene", "MainMenu"}});
    ok({{"cmd", "frames"}, {"n", 3}});
    EXPECT_EQ(num("dailyRew5"), std::stoi(when.substr(8, 2)));
    EXPECT_EQ(num("weekDay4"), std::stoi(when.substr(8, 2)));
    EXPECT_EQ(num("dayNum2"), slot);
    takePackage("DailyReward", expected);
    tap("b_getRewards");
    EXPECT_FALSE(present("WeekReward")) << "collected and closed";
    takePackage("DailyRewardPackage(Clone)", expected);
    EXPECT_EQ(balances(), expected);
  };

  // Day 1: the first start pays today's package on top of the starting 500 gold and 5 gems; no
  // calendar yet.
  ok({{"cmd", "frames"}, {"n", 3}});
  ASSERT_EQ(num("firstStart"), 1);
  EXPECT_EQ(num("dayNum2"), 0);
  EXPECT_FALSE(present("WeekReward"));
  Balances firstDay;
  for (const PackageKind& k : kDailyPackage) firstDay[k.key] = 0;
  firstDay["gold"] = 500;
  firstDay["gem"] = 5;
  takePackage("DailyReward", firstDay);
  EXPECT_EQ(balances(), firstDay);
  // What fights would have paid arrives in the profile, and a stored wheel time in the future
  // keeps the paid spin on offer.
  for (const auto& [k, v] : std::vector<std::pair<std::string, int>>{
           {"wood", 100}, {"iron", 200}, {"powder", 40}, {"gold", 40000}, {"gem", 60}, {"fireRune", 30}})
    ok({{"cmd", "setPref"}, {"key", k}, {"int", v}});
  ok({{"cmd", "setPref"}, {"key", "spine"}, {"string", "99123123595900"}});

  // Day 2: the daily package, and the calendar opens on slot 1.
  newDay("2026-03-02T12:00:00", 1);
  const int woodDay2 = num("wood"), ironDay2 = num("iron"), powderDay2 = num("powder"), goldDay2 = num("gold");
  const int gemDay2 = num("gem"), fireDay2 = num("fireRune");

  // Craft the first-selected recipe (the Cleaver, catalogue 12: 80 wood, 90 iron, 30 powder, 6000 gold).
  tap("b_items");
  tap("b_craft");
  tap("b_craftItem");
  EXPECT_EQ(num("wood"), woodDay2 - 80);
  EXPECT_EQ(num("iron"), ironDay2 - 90);
  EXPECT_EQ(num("powder"), powderDay2 - 30);
  EXPECT_EQ(num("gold"), goldDay2 - 6000);
  EXPECT_EQ(pref("items"), "1;2");
  const std::string record = pref("2").get<std::string>();
  ASSERT_EQ(record.rfind("12;crafted;", 0), 0u) << record;
  const int level = std::stoi(record.substr(11, record.find(';', 11) - 11));
  ASSERT_GE(level, 2);
  ASSERT_LT(level, 12);

  // Upgrade it with fire runes: 2 × level runes and 1000 gold a rune.
  tap("b_weapons");
  tap("/Menu/ItemsPage/ItemMenus/WeaponsSection/itemsView/2");
  tap("b_upgrade");
  tap("rune_fire");
  tap("bb_upgrade");
  EXPECT_EQ(num("fireRune"), fireDay2 - 2 * level);
  EXPECT_EQ(num("gold"), goldDay2 - 6000 - 2000 * level);
  EXPECT_EQ(num("f2"), 1);
  const std::string upgraded = pref("2").get<std::string>();
  EXPECT_EQ(upgraded.substr(0, upgraded.find(';', 11)), "12;crafted;" + std::to_string(level + 1)) << upgraded;
  EXPECT_EQ(upgraded.substr(upgraded.find(';', 11)), record.substr(record.find(';', 11))) << "only the level moves";
  tap("b_close");

  // A paid spin: 12 gems, exactly one prize when the wheel stops.
  int before = 0;
  for (const std::string& r : kResources) before += num(r);
  const int goldBefore = num("gold"), scrollsBefore = num("scrollUpgrade");
  tap("b_spinMenu");
  tap("b_spin");
  EXPECT_EQ(num("gem"), gemDay2 - 12);
  ok({{"cmd", "seconds"}, {"s", 2.7}});
  int after = 0;
  for (const std::string& r : kResources) after += num(r);
  const int prizes = (after - before) / 50 + (num("gold") - goldBefore) / 4000 + (num("scrollUpgrade") - scrollsBefore);
  EXPECT_EQ(prizes, 1) << "resources +" << after - before << ", gold +" << num("gold") - goldBefore;
  EXPECT_EQ((after - before) % 50, 0);
  EXPECT_EQ((num("gold") - goldBefore) % 4000, 0);

  // Day 3: the daily package again and the calendar's slot 2; nothing else changes a balance.
  newDay("2026-03-03T12:00:00", 2);
  p.send({{"cmd", "quit"}});
  fs::remove_all(dir);
}

}  // namespace
