// The menu's creation: the first start on an empty profile (starting keys, the report, the
// tutorial panel and locked main buttons, one equipped tile), a second start that changes
// nothing, and the before-first-frame steps on a returning profile.
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "match/GetResources.h"
#include "menu/menu_fixture.h"
#include "profile/ItemList.h"
#include "services/analytics/AnalyticsSdk.h"

namespace rb::test {
namespace {

// Checks what the menu does to a profile while it is being created. Loading with an empty store
// takes the first-start path, which writes the starting keys, pays the daily package and locks
// most buttons; loading again must then leave the store as it is. The other tests use
// returningPlayer to skip that path and look at the repairs, texts and hidden objects that depend
// on saved keys. Settings and keys have to be in place before loadMenu, since these steps run
// during the load.
class MenuStart : public MenuTest {};

// Shared by two tests: the first start expects the colliders of these buttons off, the second
// start expects them on again. b_play is not in the list because it stays usable throughout.
const char* const kLockedButtons[] = {"b_shop", "b_online", "b_items", "b_info", "b_spinMenu", "b_achievements",
                                      "b_shopRew", "b_arrowLeft", "b_arrowRight"};

TEST_F(MenuStart, FirstStartWritesTheStartingProfileLocksTheMainButtonsAndKeepsTheTutorial) {
  AnalyticsSdk::shared().setRecording(true);
  // The recorder is shared by the whole process, so events left by earlier tests are dropped
  // before the load. Recording is switched off again as soon as the events are taken.
  AnalyticsSdk::shared().takeRecorded();
  loadMenu();
  const std::vector<RecordedEvent> events = AnalyticsSdk::shared().takeRecorded();
  AnalyticsSdk::shared().setRecording(false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "FirstTimeEvent");
  EXPECT_EQ(events[0].key, "Menu");

  EXPECT_EQ(store_.getInt("firstStart"), 1);
  EXPECT_EQ(engine_.find("WeekReward"), nullptr) << "no reward calendar on the very first start";
  EXPECT_EQ(store_.getInt("weekDay4"), 14) << "it waits for the next new day";
  EXPECT_EQ(store_.getInt("dayNum2"), 0) << "and then opens on slot 1";
  EXPECT_EQ(store_.getString("items"), "1");
  EXPECT_EQ(store_.getString("weapon"), "1");
  // "dailyRew5" is 0 on a first run, never a day of the month: today's package comes on top of
  // the starting 500 gold and 5 gems, and the balance texts show the sums.
  EXPECT_EQ(store_.getInt("dailyRew5"), 14);
  ASSERT_NE(engine_.find("DailyReward"), nullptr);
  // The amounts of the package are random, so the test reads what was rolled from the component
  // that pays it and compares the store with that.
  const GetResources* paid = engine_.find("DailyReward")->getComponent<GetResources>();
  ASSERT_NE(paid, nullptr);
  struct Kind {
    const char* key;
    // A pointer to member lets one loop read a different field of GetResources for each row.
    int GetResources::*amount;
    int start, lo, hi;  // the first-start value; the package's range, both ends included
  };
  // Each balance must be the start value plus the rolled amount: gold ends between 4500 and 8500.
  // Gems have equal bounds, so the sum is fixed at 5 + 25 = 30, which the text check below relies
  // on. A scroll amount of 0 is valid.
  const Kind kinds[] = {{"gold", &GetResources::goldGet, 500, 4000, 8000},
                        {"gem", &GetResources::gemGet, 5, 25, 25},
                        {"fireRune", &GetResources::fireGet, 0, 2, 5},
                        {"starRune", &GetResources::starGet, 0, 2, 5},
                        {"sunRune", &GetResources::sunGet, 0, 2, 5},
                        {"lightningRune", &GetResources::lightningGet, 0, 2, 5},
                        {"waterRune", &GetResources::waterGet, 0, 2, 5},
                        {"scrollUpgrade", &GetResources::scrollGet, 0, 0, 1},
                        {"wood", &GetResources::woodGet, 0, 25, 50},
                        {"rock", &GetResources::rockGet, 0, 25, 50},
                        {"iron", &GetResources::ironGet, 0, 25, 50},
                        {"powder", &GetResources::powderGet, 0, 25, 50},
                        {"lava", &GetResources::lavaGet, 0, 25, 50},
                        {"diamond", &GetResources::diamondGet, 0, 25, 50}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.key);
    EXPECT_GE(paid->*k.amount, k.lo);
    EXPECT_LE(paid->*k.amount, k.hi);
    EXPECT_EQ(store_.getInt(k.key), k.start + paid->*k.amount);
  }
  EXPECT_EQ(text("CoinText"), std::to_string(500 + paid->goldGet));
  EXPECT_EQ(text("DiamondText"), "30");
  EXPECT_EQ(text("t_rankPlace"), "99");

  EXPECT_NE(engine_.find("tutrialPanel"), nullptr);
  for (const char* b : kLockedButtons) EXPECT_FALSE(colliderOn(b)) << b;
  EXPECT_TRUE(colliderOn("b_play")) << "the first fight stays one tap away";
  // It does not matter whether the tap finds something to hit; the test fails only if a tap goes
  // through and the root has moved as well.
  EXPECT_FALSE(tap("b_shop") && rootX() != 0) << "a locked tab does nothing";
  EXPECT_EQ(rootX(), 0);

  const std::vector<GameObject*> grid = tiles("itemsView");
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(grid[0]->name, "1");
  frames(1);
  EXPECT_EQ(engine_.find("weapSelect")->position().xy(), grid[0]->position().xy()) << "marked as equipped";

  // The menu chose this name itself, so the field is compared with the stored value and not with a
  // fixed text.
  const std::string name = store_.getString("Name");
  auto* field = engine_.find("InputField")->getComponent<InputField>();
  EXPECT_EQ(field->text, name);
}

TEST_F(MenuStart, ASecondStartChangesNothingAndUnlocksTheButtons) {
  loadMenu();
  // Takes a copy of the whole store, so a key that the second start adds, drops or rewrites is
  // noticed even if no test knows its name. The entries are compared by position, which is why the
  // sizes are asserted first.
  const std::vector<PrefStore::Entry> before = store_.all();
  std::string error;
  ASSERT_TRUE(engine_.loadSceneNow("MainMenu", &error)) << error;
  frames(3);
  const std::vector<PrefStore::Entry> after = store_.all();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].key, before[i].key);
    EXPECT_EQ(after[i].intValue, before[i].intValue) << after[i].key;
    EXPECT_EQ(after[i].text, before[i].text) << after[i].key;
  }
  EXPECT_EQ(engine_.find("tutrialPanel"), nullptr);
  for (const char* b : kLockedButtons) EXPECT_TRUE(colliderOn(b)) << b;
}

TEST_F(MenuStart, BeforeTheFirstFrameTheMenuRepairsAndShowsTheProfile) {
  // Two values here need repair: a negative rank is raised to 0 and saved, and an empty
  // multiplayer mode becomes "multiplayer1v1". The large gold value checks that the balance is
  // shown in full, without shortening or separators.
  returningPlayer({{"rank", -4}, {"wins", 12}, {"lose", 3}, {"gold", 9999999}, {"gem", 123}, {"instag", 1}},
                  {{"MultiplayerMode", ""}});
  loadMenu();
  EXPECT_EQ(store_.getInt("rank"), 0);
  EXPECT_EQ(store_.getString("MultiplayerMode"), "multiplayer1v1");
  EXPECT_EQ(text("t_rankPlace"), "0");
  EXPECT_EQ(text("t_wins"), "12");
  EXPECT_EQ(text("t_lose"), "3");
  EXPECT_EQ(text("CoinText"), "9999999");
  EXPECT_EQ(text("DiamondText"), "123");
  EXPECT_EQ(engine_.find("b_insta"), nullptr) << "the social reward is taken once";
  EXPECT_EQ(engine_.find("redMarkerOnline"), nullptr) << "no unlock notice pending";
  EXPECT_EQ(engine_.find("b_additem"), nullptr) << "the developer button needs its setting";
  EXPECT_EQ(menu()->sceneNameLoad, "1");
  // The equip button is hidden by being moved far to the left, not by being removed, so it can
  // still be found by name.
  EXPECT_EQ(engine_.find("b_equip")->position().x, -10000);
  EXPECT_FALSE(inView(engine_.find("itemsCharacteristics"))) << "the item view is hidden";
  EXPECT_TRUE(inView(engine_.find("helpLegend")) || rootX() != 200) << "its hint shows instead";
}

TEST_F(MenuStart, TheDeveloperButtonStaysWithItsSettingAndAddsATierWeapon) {
  returningPlayer();
  // Has to be set before the load: without it the menu removes b_additem while starting, as the
  // test above shows.
  platform().settings.set("debug.addItemButton", true);
  loadMenu();
  ASSERT_NE(engine_.find("b_additem"), nullptr);
  menu()->HitButton(engine_.find("b_additem"));
  // The new weapon becomes item 2. recordIndex gives an optional, so the assert comes before it is
  // read. The weapon is picked at random from 10 to 24, hence a range and not one value.
  const std::optional<int> index = profile::recordIndex(store_.getString("2"));
  ASSERT_TRUE(index);
  EXPECT_GE(*index, 10);
  EXPECT_LT(*index, 25);
}

}  // namespace
}  // namespace rb::test
