// The menu's creation: the first start on an empty profile (starting keys, the report, the
// tutorial panel and locked main buttons, one equipped tile), a second start that changes
// nothing, and the before-first-frame steps on a returning profile.
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "menu/menu_fixture.h"
#include "profile/ItemList.h"
#include "services/analytics/AnalyticsSdk.h"

namespace rb::test {
namespace {

class MenuStart : public MenuTest {};

const char* const kLockedButtons[] = {"b_shop", "b_online", "b_items", "b_info", "b_spinMenu", "b_achievements",
                                      "b_shopRew", "b_arrowLeft", "b_arrowRight"};

TEST_F(MenuStart, FirstStartWritesTheStartingProfileLocksTheMainButtonsAndKeepsTheTutorial) {
  AnalyticsSdk::shared().setRecording(true);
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
  EXPECT_EQ(store_.getInt("gold"), 500);
  EXPECT_EQ(store_.getInt("gem"), 5);
  EXPECT_EQ(store_.getString("items"), "1");
  EXPECT_EQ(store_.getString("weapon"), "1");
  EXPECT_EQ(text("CoinText"), "500");
  EXPECT_EQ(text("DiamondText"), "5");
  EXPECT_EQ(text("t_rankPlace"), "99");

  EXPECT_NE(engine_.find("tutrialPanel"), nullptr);
  for (const char* b : kLockedButtons) EXPECT_FALSE(colliderOn(b)) << b;
  EXPECT_TRUE(colliderOn("b_play")) << "the first fight stays one tap away";
  EXPECT_FALSE(tap("b_shop") && rootX() != 0) << "a locked tab does nothing";
  EXPECT_EQ(rootX(), 0);

  const std::vector<GameObject*> grid = tiles("itemsView");
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(grid[0]->name, "1");
  frames(1);
  EXPECT_EQ(engine_.find("weapSelect")->position().xy(), grid[0]->position().xy()) << "marked as equipped";

  const std::string name = store_.getString("Name");
  auto* field = engine_.find("InputField")->getComponent<InputField>();
  EXPECT_EQ(field->text, name);
}

TEST_F(MenuStart, ASecondStartChangesNothingAndUnlocksTheButtons) {
  loadMenu();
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
  EXPECT_EQ(engine_.find("b_equip")->position().x, -10000);
  EXPECT_FALSE(inView(engine_.find("itemsCharacteristics"))) << "the item view is hidden";
  EXPECT_TRUE(inView(engine_.find("helpLegend")) || rootX() != 200) << "its hint shows instead";
}

TEST_F(MenuStart, TheDeveloperButtonStaysWithItsSettingAndAddsATierWeapon) {
  returningPlayer();
  platform().settings.set("debug.addItemButton", true);
  loadMenu();
  ASSERT_NE(engine_.find("b_additem"), nullptr);
  menu()->HitButton(engine_.find("b_additem"));
  const std::optional<int> index = profile::recordIndex(store_.getString("2"));
  ASSERT_TRUE(index);
  EXPECT_GE(*index, 10);
  EXPECT_LT(*index, 25);
}

}  // namespace
}  // namespace rb::test
