// Skins bought for gold and worn; the mode carousel, the scene-name rules of every launch, the
// multiplayer choice and the online lock.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "menu/SceneNames.h"
#include "menu/SelectSkin.h"
#include "menu/menu_fixture.h"
#include "profile/SkinCollector.h"

namespace rb::test {
namespace {

// Covers buying and wearing skins, and the choice of the scene that a launch loads. The skin tests
// select a tile, which sets the state of the buy and use buttons from the saved gold and
// ownership, and then tap one of those buttons. The scene-name rules are tested as plain functions
// with their own random source, without a menu. The launch tests then check that the carousel, the
// play buttons and the online lock apply the saved level and mode.
class MenuSkins : public MenuTest {
protected:
  // The order matters: b_skin is a tab of the items page, so that page has to be opened first.
  void openSkins() {
    tap("b_items");
    tap("b_skin");
  }
};

TEST_F(MenuSkins, ASkinBoughtWithExactlyItsPriceIsWornAndShowsNoPrice) {
  returningPlayer();
  loadMenu();
  const int price = on<SkinCollector>("_SkinCollector")->priceOf(5);
  // The gold is written after the load but before the tile is tapped, because selecting the tile
  // is what compares the balance with the price. An exact match must count as enough.
  store_.setInt("gold", price);
  openSkins();
  ASSERT_TRUE(tap("Menu/ItemsPage/ItemMenus/SkinsSection/skinsView/5"));
  EXPECT_TRUE(inView(engine_.find("b_buySkin")));
  EXPECT_FALSE(inView(engine_.find("b_useSkin")));
  EXPECT_EQ(text("t_priceSkin"), std::to_string(price));
  EXPECT_EQ(engine_.find("b_buySkin")->tag, "Button");
  EXPECT_TRUE(sameColour(colour("b_buySkin"), {0, 1, 0, 1}));
  ASSERT_TRUE(tap("b_buySkin"));
  frames(1);
  EXPECT_EQ(store_.getInt("gold"), 0);
  EXPECT_EQ(text("CoinText"), "0");
  EXPECT_EQ(store_.getInt("s5"), 1);
  // Buying also wears the skin: s5 records the ownership and curSkin the choice, with no tap on
  // the use button.
  EXPECT_EQ(store_.getInt("curSkin"), 5);
  EXPECT_FALSE(inView(engine_.find("b_buySkin")));
  // The tile is looked up after the purchase and a frame, so the checks do not rest on a pointer
  // taken before the menu updated its tiles.
  GameObject* tile = engine_.find("Menu/ItemsPage/ItemMenus/SkinsSection/skinsView/5");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->findChild("t_cost"), nullptr) << "an owned skin shows no price";
  EXPECT_EQ(engine_.find("currentSkin")->position().xy(), tile->position().xy());
}

TEST_F(MenuSkins, OneGoldShortGreysTheBuyButtonAndTapsDoNothing) {
  returningPlayer();
  loadMenu();
  const int price = on<SkinCollector>("_SkinCollector")->priceOf(3);
  store_.setInt("gold", price - 1);
  openSkins();
  ASSERT_TRUE(tap("Menu/ItemsPage/ItemMenus/SkinsSection/skinsView/3"));
  EXPECT_EQ(engine_.find("b_buySkin")->tag, "Untagged");
  EXPECT_TRUE(sameColour(colour("b_buySkin"), {0.5f, 0.5f, 0.5f, 1}));
  // The result of this tap is ignored, since the untagged button need not react. What counts is
  // that the gold and the ownership key s3 stay as they were.
  tap("b_buySkin");
  EXPECT_EQ(store_.getInt("gold"), price - 1);
  EXPECT_EQ(store_.getInt("s3"), 0);
}

TEST_F(MenuSkins, AnOwnedSkinIsWornWithTheUseButtonAndThePreviewDresses) {
  // s2 = 1 makes skin 2 owned while skin 0 is worn, so selecting it must offer the use button.
  returningPlayer({{"s2", 1}, {"curSkin", 0}});
  loadMenu();
  openSkins();
  ASSERT_TRUE(tap("Menu/ItemsPage/ItemMenus/SkinsSection/skinsView/2"));
  const SkinCollector* skins = on<SkinCollector>("_SkinCollector");
  // The preview changes as soon as the tile is tapped, before the skin is worn. The head and one
  // leg are compared with the collector's sprites for the same index.
  EXPECT_EQ(engine_.find("headSkin")->getComponent<SpriteRenderer>()->sprite, skins->headOf(2));
  EXPECT_EQ(engine_.find("leg2Skin")->getComponent<SpriteRenderer>()->sprite, skins->legOf(2));
  EXPECT_EQ(text("t_hpSkinBonus"), skins->hpBonusText(2));
  EXPECT_TRUE(inView(engine_.find("b_useSkin")));
  ASSERT_TRUE(tap("b_useSkin"));
  EXPECT_EQ(store_.getInt("curSkin"), 2);
  EXPECT_FALSE(inView(engine_.find("b_useSkin")));
  ASSERT_TRUE(tap("Menu/ItemsPage/ItemMenus/SkinsSection/skinsView/2"));
  ASSERT_TRUE(tap("b_useSkin")) << "the worn skin can be chosen again";
  EXPECT_EQ(store_.getInt("curSkin"), 2);
}

TEST(MenuSceneNames, StoryLevelsUpTo17HaveTheirOwnSceneAndLaterOnesDrawFromTheirRange) {
  // A fixed seed makes the draws the same on every run.
  Random random(7);
  struct Case {
    const char* level;
    int laterTo;
    std::set<std::string> allowed;
  };
  // laterTo is exclusive: with 23 the later levels draw from 18 to 22, with 25 from 18 to 24.
  // Level 40 has the same range as level 18, so the range does not depend on how far the player
  // has come. Text that is not a number falls back to "1".
  const Case cases[] = {
      {"1", 23, {"1"}},
      {"17", 23, {"17"}},
      {"18", 23, {"18", "19", "20", "21", "22"}},
      {"40", 23, {"18", "19", "20", "21", "22"}},
      {"18", 25, {"18", "19", "20", "21", "22", "23", "24"}},
      {"", 23, {"1"}},  // a broken profile plays level 1
      {"x", 25, {"1"}},
  };
  for (const Case& c : cases) {
    std::set<std::string> seen;
    // The set must equal the allowed one, so the test fails both on a name outside the range and
    // on one that never comes up. With at most seven names, 300 draws make a miss by chance
    // practically impossible.
    for (int i = 0; i < 300; ++i) seen.insert(menu::storyScene(c.level, c.laterTo, random));
    EXPECT_EQ(seen, c.allowed) << "level \"" << c.level << "\" up to " << c.laterTo;
  }
  // Both functions put a digit from 1 to 5 in front: survival before a fixed word, multiplayer
  // before the mode name it is given.
  std::set<std::string> survival, multi;
  for (int i = 0; i < 300; ++i) {
    survival.insert(menu::survivalScene(random));
    multi.insert(menu::multiplayerScene("multiplayer5nw", random));
  }
  EXPECT_EQ(survival, (std::set<std::string>{"1Survival", "2Survival", "3Survival", "4Survival", "5Survival"}));
  EXPECT_EQ(multi, (std::set<std::string>{"1multiplayer5nw", "2multiplayer5nw", "3multiplayer5nw", "4multiplayer5nw",
                                          "5multiplayer5nw"}));
}

class MenuLaunch : public MenuTest {};

TEST_F(MenuLaunch, TheCarouselWrapsBothWaysAndPicksTheScene) {
  // 17 is the last level with a scene of its own, so the story name is known exactly and is not
  // drawn at random.
  returningPlayer({}, {{"StoryLevel", "17"}});
  loadMenu();
  EXPECT_EQ(menu()->sceneNameLoad, "17");
  struct Step {
    const char* arrow;
    int mode;
    float viewY;
  };
  // Mode 0 is story, 1 survival and 2 training. Left from 0 wraps to 2 and right from 2 wraps to
  // 0, so three steps each way make a full round. The view heights do not follow the mode order:
  // training is at -100 and survival at -200.
  const Step steps[] = {{"b_arrowLeft", 2, -100}, {"b_arrowLeft", 1, -200}, {"b_arrowLeft", 0, 0},
                        {"b_arrowRight", 1, -200}, {"b_arrowRight", 2, -100}, {"b_arrowRight", 0, 0}};
  for (const Step& s : steps) {
    ASSERT_TRUE(tap(s.arrow));
    EXPECT_EQ(menu()->storeModeNum, s.mode);
    EXPECT_EQ(engine_.find("storyView")->localPosition().y, s.viewY);
    const char* const expected[] = {"17", "?Survival", "TrainingRoom"};
    std::string name = menu()->sceneNameLoad;
    // The survival scene starts with a random digit, so it is replaced before the comparison. The
    // empty check keeps the write off a string without a first character, and the comparison then
    // reports the wrong name.
    if (s.mode == 1 && !name.empty()) name[0] = '?';
    EXPECT_EQ(name, expected[s.mode]);
  }
}

TEST_F(MenuLaunch, PlayOnTrainingWritesTheModeAndLoadsTheTrainingRoom) {
  returningPlayer({{"gameModes", 2}});
  loadMenu();
  // With gameModes 2 the menu opens on the online page, so the story page has to be brought back
  // before its arrow and play button can be tapped.
  tap("b_story");
  tap("b_arrowLeft");
  ASSERT_TRUE(tap("b_play"));
  // Training is stored as mode 1, the value a story launch writes too. The scene itself changes a
  // frame later.
  EXPECT_EQ(store_.getInt("gameModes"), 1);
  frames(1);
  EXPECT_EQ(engine_.activeSceneName(), "TrainingRoom");
}

TEST_F(MenuLaunch, TheMultiplayerChoiceIsStoredAndItsMarkerPlaced) {
  // Level 11 opens the online modes; below it the taps in this test would change nothing. The
  // marker must already stand on the stored mode after the load, before any tap.
  returningPlayer({}, {{"StoryLevel", "11"}, {"MultiplayerMode", "multiplayer5nw"}});
  loadMenu();
  EXPECT_EQ(engine_.find("multiplayerSelect")->position().xy(), engine_.find("b_5noweapon")->position().xy());
  tap("b_online");
  struct Case {
    const char* button;
    const char* mode;
  };
  // The stored mode comes last, so each of the three taps changes the value.
  for (const Case& c : {Case{"b_5players", "multiplayer5"}, Case{"b_1v1", "multiplayer1v1"}, Case{"b_5noweapon", "multiplayer5nw"}}) {
    ASSERT_TRUE(tap(c.button));
    EXPECT_EQ(store_.getString("MultiplayerMode"), c.mode);
    EXPECT_EQ(engine_.find("multiplayerSelect")->position().xy(), engine_.find(c.button)->position().xy());
  }
  ASSERT_TRUE(tap("b_playMultiplayer"));
  EXPECT_EQ(store_.getInt("gameModes"), 2);
}

TEST_F(MenuLaunch, TheOnlineModesUnlockAtStoryLevel11) {
  const char* controls[] = {"b_1v1", "b_5players", "b_5noweapon", "b_playMultiplayer"};
  for (const char* level : {"10", "11"}) {
    SCOPED_TRACE(level);
    const bool open = std::string(level) == "11";
    returningPlayer({}, {{"StoryLevel", level}, {"MultiplayerMode", "multiplayer1v1"}});
    loadMenu();
    tap("b_online");
    for (const char* c : controls) {
      EXPECT_EQ(engine_.find(c)->tag, open ? "Button" : "Untagged") << c;
      // Compared with !open, so each control must be grey when locked and must not be grey when
      // open. The tag and the lock caption follow the same rule.
      EXPECT_EQ(sameColour(colour(c), {0.4f, 0.4f, 0.4f, 1}), !open) << c;
      EXPECT_EQ(engine_.find(c)->findChild("lockCaption") != nullptr, !open) << c;
    }
    // The stored mode is 1v1, so a locked button that still reacted would show up as a changed
    // key.
    tap("b_5players");
    EXPECT_EQ(store_.getString("MultiplayerMode"), open ? "multiplayer5" : "multiplayer1v1");
  }
}

}  // namespace
}  // namespace rb::test
